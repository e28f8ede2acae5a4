#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/TextPicture.h"
#include "game/world/PolygonPicture.h"
#include "game/world/TidalGameObject.h"

class Essence;
class Sound;

// One line of a menu page: a label and what choosing it does.
class MenuItem : public TidalGameObject {
public:
    using Action = void (*)(void*, void*, void*);

    MenuItem(const std::string& text, int size, bool disabled, Action action, void* arg1 = nullptr,
             void* arg2 = nullptr, void* arg3 = nullptr);
    // A copy draws its own copy of the label.
    MenuItem(const MenuItem& other);
    ~MenuItem() override;
    void update(uint32_t ticks) override;

    void setSelected(bool flag);
    bool isSelected() const { return selected; }
    bool isDisabled() const { return disabled; }
    void fire();
    // Releases the label's texture so that the next update renders it anew.
    void invalidate();
    const TextPicture& getLabel() const { return label; }

private:
    TextPicture label;
    Graphic labelGraphic;
    bool selected = false;
    bool disabled;
    Action action;
    void* actionArgs[3];
};

// A page of lines on a parchment scroll, with a singing essence as its cursor.
class Menu : public TidalGameObject {
public:
    Menu(float lineSpacing, float cursorDx, float cursorDy);
    ~Menu() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "Menu"; }

    void addItem(const MenuItem& item);
    void clear();
    // At most `rows` of the lines before the last `tail` ones stand on the scroll at a time:
    // the window follows the chosen line, and marks show that more lines wait above or below.
    // The last `tail` lines always stand under the window.
    void setWindow(int rows, int tail);
    void selectNext();
    void selectPrevious();
    void activate();
    void newCursor();
    // The keys of every menu page: Up and Down choose a line, Return or Space takes it.
    // False for any other key.
    bool press(int keySymbol);

    const std::list<MenuItem>& getItems() const { return items; }
    int getCurrentIndex() const;
    Essence* getCursor() const { return cursor.get(); }
    bool isActionPending() const { return activationTime >= 0; }
    // The lines on the scroll, top to bottom.
    std::vector<MenuItem*> getShownItems();
    bool showsMoreAbove() const { return firstShown > 0; }
    bool showsMoreBelow() const;

private:
    // A small ink arrow at the scroll's right edge.
    struct Mark {
        explicit Mark(bool up);
        PolygonPicture arrow;
        Graphic graphic;
        TidalGameObject object;
    };

    void select(bool forward);
    int windowed() const;
    void followCurrent();
    void drawMark(Mark& mark, const MenuItem& line, uint32_t ticks);

    std::list<MenuItem> items;
    std::list<MenuItem>::iterator current;
    float lineSpacing;
    float cursorOffset[2];
    std::unique_ptr<Essence> cursor;
    std::unique_ptr<Sound> moveSound;
    std::unique_ptr<Sound> popSound;
    int64_t activationTime = -1;
    bool needsRender = true;
    int windowRows = 0;
    int tailLines = 0;
    int firstShown = 0;
    Mark moreAbove{true};
    Mark moreBelow{false};
};
