/*
 * Declares the menu's game state, which owns a small scene, three menus and the objects that serve
 * as pages. Pages travel as plain TidalGameObject pointers, with one slot for the page that stands
 * and another for the page coming in. The page and menu getters hand out pointers to things the
 * screen owns, so callers must not delete them or keep them once the screen is gone.
 */
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/TextPicture.h"
#include "game/data/UserProfile.h"
#include "game/world/Ear.h"
#include "game/world/Mouth.h"
#include "game/world/TidalGameObject.h"

// Forward declarations are enough because the header holds these classes only through pointers; a
// file that calls into one of them needs its full header.
class FloatMovement;
class Menu;
class Sound;
class TutorialScreen;
class Wave;

// The first screen: a seaside scene with the surfing god, the tide the Mouth sings up, and
// parchment pages sliding in from the right.
class MenuScreen : public GameState {
public:
    MenuScreen();
    // Must be defined where Menu, Sound, FloatMovement and TutorialScreen are complete types,
    // since the unique_ptr members delete them.
    ~MenuScreen() override;
    void enter() override;
    void leave() override;
    void update() override;

    void slideTo(TidalGameObject* page);

    Menu* getMainMenu() const { return mainMenu.get(); }
    Menu* getPlayerMenu() const { return playerMenu.get(); }
    Menu* getLevelMenu() const { return levelMenu.get(); }
    TidalGameObject* getCreditsPage() { return &creditsPage; }
    TidalGameObject* getCurrentPage() const { return currentPage; }
    TidalGameObject* getIncomingPage() const { return incomingPage; }
    // A reference to the member, not a snapshot: a later setSelectedProfile changes what the
    // caller sees through it.
    const UserProfile& getSelectedProfile() const { return selectedProfile; }
    void setSelectedProfile(const UserProfile& p) { selectedProfile = p; }
    Wave* getTideWave() const { return tideWave; }
    TidalGameObject& getGod() { return god; }
    // Where the tide wave rises and where it runs to, for the god standing at godX.
    static void tideTargets(float godX, int r, int ay, int by, Position& a, Position& b);

private:
    void buildScene();
    void buildLevelPage();
    void rebuildMainMenu();
    void rebuildPlayerMenu();
    void welcomeGraduate();
    void readMenuKeys();
    void readCreditsKeys();
    void runTide(uint32_t now);
    void faceSurfer();
    void slide();
    void forEachScenePicture(void (BitmapPicture::*operation)());

    Mouth mouth;
    Ear ear;
    TidalGameObject backdrop;
    TidalGameObject title;
    TidalGameObject god;
    TidalGameObject creditsPage;
    TidalGameObject placeholderPage;
    TextPicture titleBlue;
    TextPicture titleWhite;
    BitmapPicture scroll, island, cloud1, cloud2, sun, godStrip, credits;
    std::unique_ptr<StripedAnimatedBitmapPicture> godAnimation;
    std::unique_ptr<FloatMovement> godFloat;
    Position tidePointA;
    Position tidePointB;

    std::unique_ptr<Menu> mainMenu;
    std::unique_ptr<Menu> playerMenu;
    std::unique_ptr<Menu> levelMenu;
    // Borrowed pointers, null until set; clearing one frees nothing.
    TidalGameObject* currentPage = nullptr;
    TidalGameObject* incomingPage = nullptr;
    TidalGameObject* firstPage = nullptr;
    std::unique_ptr<Sound> seaSound;
    std::unique_ptr<Sound> wooshSound;
    Wave* tideWave = nullptr;
    // Points at a Position instead of copying it, so the position must outlive its use here.
    Position* tideTarget = nullptr;
    std::list<UserProfile> users;
    UserProfile selectedProfile;
    float slideSpeed = 0;
    int tideWait = 0;
    uint32_t enterTicks = 0;
    uint32_t lastTicks = 0;
    std::list<std::string> levelPaths;
    // The tutorial of the last entry; replaced (and freed) at the next entry.
    std::unique_ptr<TutorialScreen> tutorial;
    // Declared last and so destroyed first: no destructor of the members above may still use one
    // of these graphics.
    std::vector<std::unique_ptr<Graphic>> graphics;
};
