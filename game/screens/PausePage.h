#pragma once

#include <SDL/SDL.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/ScreenCapture.h"
#include "game/screens/Menu.h"

// A small parchment page over a screen that stands still: its lines are drawn and driven like
// the menu's pages (Up and Down choose, Return or Space takes the chosen line after the
// cursor's burst), over the picture the screen showed when the page opened. While it shows,
// the game's clock is stopped and the sounds that were playing are held; the screen runs
// none of its own logic and reads no microphone. Escape closes it again.
//
// The screen calls update instead of its own logic while the page is open, and draws nothing
// of its own once the page is frozen.
class PausePage {
public:
    PausePage();
    ~PausePage();
    PausePage(const PausePage&) = delete;
    PausePage& operator=(const PausePage&) = delete;

    // A line and what choosing it does; the action runs in the screen's update.
    void addLine(const std::string& text, std::function<void()> action);
    // The game's pause: "Reprendre" closes the page, "Quitter le niveau" closes it and leaves.
    void addPauseLines(std::function<void()> leave);

    void open();
    // Gives the clock and the sounds back, and the keys set aside by openOnEscape.
    void close();
    bool isOpen() const { return shown; }
    // The screen's picture has been taken: from now on the page draws it.
    bool isFrozen() const { return shown && frozen.getTexture() != 0; }
    // Opens the page for an Escape press waiting in SDL's queue, for a screen that leaves
    // its keys queued at times: the events before the press are set aside for the screen,
    // those after it are the page's.
    bool openOnEscape();
    static bool isEscape(const SDL_Event& event);

    // The page's keys, then the chosen line's action.
    void update();
    // Over the screen's last picture (taken by the first draw after opening), the page.
    void draw();

    const Menu& getMenu() const { return menu; }

private:
    struct Line {
        std::string text;
        std::function<void()> action;
    };
    static void choose(void* page, void* line, void*);
    void buildMenu();
    static void dim(float width, float height);

    std::list<Line> lines;
    Menu menu;
    BitmapPicture scroll;
    Graphic scrollGraphic;
    ScreenCapture frozen;
    Line* chosen = nullptr;
    std::vector<SDL_Event> setAside;
    bool shown = false;
};
