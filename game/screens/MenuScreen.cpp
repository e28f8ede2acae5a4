/*
 * Runs the title scene and its pages, of which one rests on screen while the next slides in from
 * the right. The constructor builds the scene, the pages and the level list once; enter() loads
 * textures and stored players and rebuilds the menus that depend on them, and leave() stops the
 * sound, clears the waves and unloads the textures. Menu lines carry a plain function and bare
 * pointers to this screen, its pages, paths or profiles, so those must outlive the lines. update()
 * reads keys while no page is moving, drives a background wave and advances the slide; currentPage
 * and incomingPage hold the state of a page change.
 */
#include "game/screens/MenuScreen.h"

#include <SDL/SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Console.h"
#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "engine/sound/PitchedSound.h"
#include "game/data/ProfileFile.h"
#include "game/data/XmlLoader.h"
#include "game/screens/Menu.h"
#include "game/screens/OptionsPage.h"
#include "game/screens/PlayScreen.h"
#include "game/screens/TutorialScreen.h"
#include "game/world/Essence.h"
#include "game/world/FloatMovement.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/Wave.h"

namespace {

const Color titleInk(0.105f, 0.274f, 0.482f, 1);
// The resting place of a page: slide() stops the incoming one at exactly restX and then makes it
// current.
constexpr float restX = 340;
constexpr float restY = 460;

void quit(void*, void*, void*)
{
    GameManager::getInstance()->stop();
}

// The tutorial stays owned by the menu screen, which hands it over for disposal in
// rebuildMainMenu().
void newPlayer(void* tutorial, void*, void*)
{
    GameManager::getInstance()->changeState(static_cast<GameState*>(tutorial));
}

void startLevel(void* path, void* menu, void*)
{
    // The profile is looked up when the line fires, not when the page is built, so the level
    // starts for whichever player was chosen last.
    const UserProfile& profile = static_cast<MenuScreen*>(menu)->getSelectedProfile();
    GameManager::getInstance()->changeState(new PlayScreen(*static_cast<std::string*>(path), &profile));
}

void showPage(void* page, void* menu, void*)
{
    static_cast<MenuScreen*>(menu)->slideTo(static_cast<TidalGameObject*>(page));
}

void choosePlayer(void* profile, void* levelPage, void* menu)
{
    auto* screen = static_cast<MenuScreen*>(menu);
    // Set before the level page comes in, because startLevel() takes the player from the screen.
    screen->setSelectedProfile(*static_cast<UserProfile*>(profile));
    screen->slideTo(static_cast<TidalGameObject*>(levelPage));
}

// A new tutorial screen that measures the stored player's voice again; it disposes of itself.
void recalibrate(void* profile, void* menu, void*)
{
    auto* screen = static_cast<MenuScreen*>(menu);
    auto* tutorial = new TutorialScreen();
    tutorial->recalibrate(*static_cast<UserProfile*>(profile), screen->indexOf(*static_cast<UserProfile*>(profile)));
    GameManager::getInstance()->changeState(tutorial);
}

BitmapPicture scenePicture(const char* path, float x, float y)
{
    BitmapPicture picture(path, GraphicProperties(), nullptr, 0);
    picture.getProperties().setPosition(x, y);
    return picture;
}

TextPicture titlePicture(const Color& ink)
{
    return TextPicture("./res/fonts/4990810_.ttf", "The Singing Tides", 60, TextPicture::Blended, ink, 0, 0,
                       Color());
}

// The level files of the folder, sorted by file name: the raw listing order changes from one
// file system to another, and the shipped files are numbered in the order they are played.
std::list<std::string> levelFiles()
{
    std::list<std::string> names;
    DIR* dir = opendir("./res/lvl/");
    if (!dir) {
        Console::print("Menu: the level folder ./res/lvl/ cannot be read");
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The length test keeps size() - 4 from wrapping round on short names, and leaves out a
        // file called just ".tid".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tid") == 0)
            names.push_back(name);
    }
    closedir(dir);
    // This is plain string order: "10.tid" sorts before "2.tid", so numbers of different lengths
    // need leading zeros.
    names.sort();
    return names;
}

} // namespace

MenuScreen::MenuScreen()
    : titleBlue(titlePicture(titleInk)), titleWhite(titlePicture(Color(1, 1, 1, 1))),
      scroll(scenePicture("./res/img/menu_scroll.png", 0, 0)),
      island(scenePicture("./res/img/bg/island.png", 700, -150)),
      cloud1(scenePicture("./res/img/bg/cloud01.png", 50, 300)),
      cloud2(scenePicture("./res/img/bg/cloud02.png", 550, 350)),
      sun(scenePicture("./res/img/bg/sun.png", 870, 600)),
      godStrip(scenePicture("./res/img/god/god_surf.png", 0, 0)),
      credits(scenePicture("./res/img/credits.png", -80, -300))
{
    ear.setPosition(Position(950, 130));
    ear.setEnabled(false);
    ear.setActive(true, this);
    mouth.setPosition(Position(880, 100));
    mouth.setVoiceLevel(0);
    mouth.setLean(1);
    mouth.applyPose();
    mouth.setActive(true, this);
    // The scene comes first because it creates the menus that buildLevelPage() fills and points
    // to.
    buildScene();
    buildLevelPage();
}

MenuScreen::~MenuScreen() = default;

void MenuScreen::buildScene()
{
    scroll.getProperties().setReference(340, 240);
    cloud1.getProperties().setScale(0.8f, 0.8f);
    cloud2.getProperties().setScale(0.8f, 0.8f);
    godStrip.getProperties().setReference(128, 0);
    // Wraps pictures in a graphic kept in `graphics`, since the objects are handed only a bare
    // pointer to it. Pictures are passed by address too, which lets all the menu pages and the
    // credits share the one scroll.
    auto graphicOf = [this](std::initializer_list<Picture*> pictures, float depth) {
        graphics.push_back(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr));
        for (Picture* p : pictures)
            graphics.back()->addPicture(p);
        graphics.back()->getProperties().setDepth(depth);
        return graphics.back().get();
    };
    backdrop.setGraphic(graphicOf({&island, &cloud1, &cloud2, &sun}, -1));
    backdrop.setPosition(Position(0, 0));
    backdrop.setActive(true, this);

    std::vector<int> frames(33);
    for (int i = 0; i < 33; ++i)
        frames[i] = i;
    godAnimation = std::make_unique<StripedAnimatedBitmapPicture>(&godStrip, 256, 166, 12, true, frames.data(), 33);
    god.setGraphic(graphicOf({godAnimation.get()}, 0));
    god.setPosition(Position(512, 800));
    godFloat = std::make_unique<FloatMovement>(0.3f, 0.5f, 8, 45, 30, 70, 120);
    god.setMovement(godFloat.get());
    god.setActive(true, this);

    creditsPage.setGraphic(graphicOf({&scroll, &credits}, 0.9f));
    creditsPage.setPosition(Position(0, 0));

    // Five lines 45 apart end where four 60 apart did, above the scroll's bottom roller.
    mainMenu = std::make_unique<Menu>(45, -40, 45);
    playerMenu = std::make_unique<Menu>(40, -40, 50);
    levelMenu = std::make_unique<Menu>(40, -40, 50);
    recalibrationMenu = std::make_unique<Menu>(40, -40, 50);
    // Its line back stores the address of mainMenu, which therefore has to exist already.
    optionsPage = std::make_unique<OptionsPage>(MenuItem("Menu principal", 25, false, showPage, mainMenu.get(), this));
    for (Menu* menu : {mainMenu.get(), playerMenu.get(), levelMenu.get(), recalibrationMenu.get(),
                       static_cast<Menu*>(optionsPage.get())})
        menu->setGraphic(graphicOf({&scroll}, 0.9f));
    // Six lines of 40 fit between the title and the scroll's bottom roller: any number of
    // players or levels scroll through the rows above the ways on and back.
    playerMenu->setWindow(4, 2);
    // Five rows and one way back fill the same six lines as four rows and two.
    recalibrationMenu->setWindow(5, 1);
    levelMenu->setWindow(4, 2);

    // An empty page at the resting place gives the first slide something to replace; update() sees
    // it as current and brings in firstPage.
    placeholderPage.setGraphic(graphicOf({}, 0.9f));
    placeholderPage.setPosition(Position(restX, restY));
    placeholderPage.setActive(true, this);
    currentPage = &placeholderPage;
    firstPage = mainMenu.get();

    seaSound = std::make_unique<PitchedSound>("./res/snd/sea/sea.wav", true);
    seaSound->setVolume(0.08f);
    wooshSound = std::make_unique<PitchedSound>("./res/snd/woosh.wav", false);
    wooshSound->setVolume(0.3f);

    // The white copy lies 5 to the right of and 5 below the blue title.
    titleWhite.getProperties().setPosition(5, -5);
    title.setGraphic(graphicOf({&titleWhite, &titleBlue}, 1));
    title.setPosition(Position(250, 512));
    title.setActive(true, this);
}

void MenuScreen::buildLevelPage()
{
    for (const std::string& name : levelFiles()) {
        // Each level line keeps a pointer to its path in levelPaths, so the strings must stay
        // where they are while more are added and for as long as the page is used.
        levelPaths.push_back("./res/lvl/" + name);
        const LevelInfo info = XmlLoader::readLevelInfo(levelPaths.back());
        levelMenu->addItem(MenuItem(info.name, 30, false, startLevel, &levelPaths.back(), this));
    }
    levelMenu->addItem(MenuItem("Precedent", 25, false, showPage, playerMenu.get(), this));
    levelMenu->addItem(MenuItem("Menu principal", 25, false, showPage, mainMenu.get(), this));
}

void MenuScreen::forEachScenePicture(void (BitmapPicture::*operation)())
{
    // Loading and unloading walk the same list, so a picture added here is covered by both enter()
    // and leave(). The two title texts are of another type and are handled beside it.
    for (BitmapPicture* p : {&scroll, &island, &cloud1, &cloud2, &sun, &godStrip, &credits})
        (p->*operation)();
}

void MenuScreen::enter()
{
    GameManager* manager = GameManager::getInstance();
    SDL_ShowCursor(0);
    GameManager::setClearColor(Color(0.5f, 0.7f, 0.85f, 1));
    manager->setCamera(0, 0);
    Position origin(0, 0);
    manager->setZoom(1, 1, origin);

    Level* level = Level::getInstance();
    // The level is shared with the other screens, so the menu sets the width and sea level it
    // needs on each entry.
    level->setReturnScreen(this);
    level->setWidth(1024);
    level->getSea()->setSeaLevel(40);
    level->getSea()->setActive(true, this);
    level->getSea()->getGraphic()->getProperties().setDepth(0.8f);

    Essence::init(&mouth);
    seaSound->play();
    forEachScenePicture(&BitmapPicture::loadTexture);
    titleBlue.render();
    titleWhite.render();

    // Made empty when missing, so the next new player has a file to be stored in.
    users = *ProfileFile::load();
    // The order matters: welcomeGraduate() reads the old tutorial, which rebuildMainMenu() then
    // gives up, and both rebuilds need the `users` just loaded.
    welcomeGraduate();
    rebuildMainMenu();
    rebuildPlayerMenu();
    // Cursors made before the essences' images were set up would be blank.
    for (Menu* menu : {mainMenu.get(), playerMenu.get(), levelMenu.get(), recalibrationMenu.get(),
                       static_cast<Menu*>(optionsPage.get())})
        menu->newCursor();
    // In milliseconds, counted down by runTide(); lastTicks starts at now so that time spent away
    // from the menu is not subtracted.
    tideWait = 2000;
    enterTicks = lastTicks = GameClock::now();
}

// A new player back from the tutorial level goes on to the levels as that player: the main
// page would take the next key for "Nouveau joueur" and start the tutorial all over again.
void MenuScreen::welcomeGraduate()
{
    // There is no tutorial yet on the first entry. Without a graduate, or with the level page
    // already current, both page and player stay as they are.
    const UserProfile* graduate = tutorial ? tutorial->getGraduate() : nullptr;
    if (!graduate || currentPage == levelMenu.get())
        return;
    selectedProfile = *graduate;
    // Swaps the pages in place, without a slide, so the level page has to be put at rest by hand.
    currentPage->setActive(false, this);
    currentPage = levelMenu.get();
    currentPage->setPosition(Position(restX, restY));
    currentPage->setActive(true, this);
}

void MenuScreen::rebuildMainMenu()
{
    // The old "Nouveau joueur" line holds a bare pointer to the tutorial, so the lines go before
    // the tutorial does.
    mainMenu->clear();
    // The last entry's tutorial may be the very screen handing over to this one.
    GameManager::getInstance()->disposeOfState(tutorial.release());
    tutorial = std::make_unique<TutorialScreen>();
    mainMenu->addItem(MenuItem("Nouveau joueur", 40, false, newPlayer, tutorial.get()));
    // Disabled while no player is stored, which makes the choice step over it.
    mainMenu->addItem(MenuItem("Continuer une partie", 40, users.empty(), showPage, playerMenu.get(), this));
    mainMenu->addItem(MenuItem("Credits", 40, false, showPage, &creditsPage, this));
    mainMenu->addItem(MenuItem("Options", 40, false, showPage, optionsPage.get(), this));
    mainMenu->addItem(MenuItem("Quitter", 40, false, quit));
}

void MenuScreen::rebuildPlayerMenu()
{
    playerMenu->clear();
    recalibrationMenu->clear();
    // Taken by reference because the lines store &profile: it must be the address of the element
    // in `users`, not of a loop copy. Those pointers last until `users` is loaded again, so both
    // menus have to be rebuilt after each load.
    for (UserProfile& profile : users) {
        playerMenu->addItem(MenuItem(profile.name, 30, false, choosePlayer, &profile, levelMenu.get(), this));
        recalibrationMenu->addItem(MenuItem(profile.name, 30, false, recalibrate, &profile, this));
    }
    playerMenu->addItem(MenuItem("Recalibrer un joueur", 25, false, showPage, recalibrationMenu.get(), this));
    playerMenu->addItem(MenuItem("Precedent", 25, false, showPage, mainMenu.get(), this));
    recalibrationMenu->addItem(MenuItem("Precedent", 25, false, showPage, playerMenu.get(), this));
}

std::size_t MenuScreen::indexOf(const UserProfile& profile) const
{
    std::size_t index = 0;
    // Compares addresses, not contents, so players with equal names are told apart. A profile that
    // is not an element of `users`, such as a copy, gives users.size().
    for (auto it = users.begin(); it != users.end() && &*it != &profile; ++it)
        ++index;
    return index;
}

void MenuScreen::leave()
{
    firstPage = currentPage;
    // The next entry slides it in again.
    if (Menu* menu = asMenu(currentPage))
        menu->hidden();
    Sea* sea = Level::getInstance()->getSea();
    sea->setActive(false, this);
    sea->getWaves().clear();
    // The wave it pointed to went with the cleared list; null makes runTide() raise a new one
    // after the next entry.
    tideWave = nullptr;
    seaSound->stop();
    // The mouth is the essences' ear only while the menu shows: the next screen sets its own
    // or none, and the menu may be freed while the essences' shared state lives on.
    Essence::forgetListener(&mouth);
    SDL_ShowCursor(1);
    forEachScenePicture(&BitmapPicture::unloadTexture);
    titleBlue.unloadTexture();
    titleWhite.unloadTexture();
}

void MenuScreen::update()
{
    const uint32_t now = GameClock::now();
    // Nothing below runs in the first second, key reading included. The unsigned subtraction stays
    // right when the 32-bit clock wraps round.
    if (now - enterTicks <= 1000)
        return;
    if (currentPage == &placeholderPage && !incomingPage)
        slideTo(firstPage);
    if (!incomingPage) {
        // The class name decides whether the cast to Menu in readMenuKeys() is valid; asMenu()
        // relies on the same test.
        if (currentPage->getClassName() == "Menu")
            readMenuKeys();
        else if (currentPage == &creditsPage)
            readCreditsKeys();
    }
    runTide(now);
    faceSurfer();
    // Tested again because the code above may have called slideTo(), and the new page then takes
    // its first step in this same call.
    if (incomingPage)
        slide();
}

void MenuScreen::readMenuKeys()
{
    auto* menu = static_cast<Menu*>(currentPage);
    SDL_Event event;
    // Empties the whole queue; events other than key presses are dropped here.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN)
            menu->press(event.key.keysym.sym);
    }
}

void MenuScreen::readCreditsKeys()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_KEYDOWN && !incomingPage)
            slideTo(mainMenu.get());
}

void MenuScreen::tideTargets(float godX, int r, int ay, int by, Position& a, Position& b)
{
    // Point a lies 80 beyond the surfer on the side nearer the edge, kept within 0 to 1024, and b
    // in the other half. With godX 300, r 200, ay 50 and by 10, a is (220, 150) and b is (712,
    // 110); with godX 700, a.x is 780 and b.x is 200.
    if (godX < 512) {
        a.x = std::max(godX - 80, 0.0f);
        b.x = 512.0f + r;
    } else {
        a.x = std::min(godX + 80, 1024.0f);
        b.x = static_cast<float>(r);
    }
    a.y = 100.0f + ay;
    b.y = 100.0f + by;
}

// The Mouth sings a wave up beside the surfer, then drives it across the bay.
void MenuScreen::runTide(uint32_t now)
{
    Sea* sea = Level::getInstance()->getSea();
    // Each call does one of three things: counts down the wait, raises a wave at the first point,
    // or checks whether the wave has reached its target.
    if (tideWait > 0) {
        tideWait -= static_cast<int>(now - lastTicks);
    } else if (!tideWave) {
        const int r = std::rand() % 512;
        const int ay = std::rand() % 125;
        const int by = std::rand() % 125;
        tideTargets(god.getPosition()->x, r, ay, by, tidePointA, tidePointB);
        tideWave = sea->addWave(Wave(tidePointA.x));
        tideWave->setTarget(tidePointA);
        tideTarget = &tidePointA;
        mouth.setVoiceLevel(2);
        mouth.applyPose();
    } else if (tideWave->getPosition().equals(*tideTarget)) {
        // At the first point the wave is sent on to the second. There it is released, the mouth
        // goes back to level 0 and a new wait of 0 to 4999 ms is drawn.
        if (tideTarget == &tidePointA) {
            tideWave->setTarget(tidePointB);
            tideTarget = &tidePointB;
        } else {
            tideWave->release();
            tideWave = nullptr;
            mouth.setVoiceLevel(0);
            mouth.applyPose();
            tideWait = std::rand() % 5000;
        }
    }
    // Updated in every branch, so the countdown subtracts only the time since the previous call.
    lastTicks = GameClock::now();
}

void MenuScreen::faceSurfer()
{
    // Between -1 and 1 the last facing is kept, so the surfer does not flip back and forth while
    // nearly still.
    const float v = godFloat->getSpeed();
    if (v < -1)
        godStrip.setMirror(BitmapPicture::MirrorLeftRight);
    else if (v > 1)
        godStrip.setMirror(0);
}

// Moves both pages one step left per call, speeding up while x is above 820 and slowing after it.
// From x 1300 at speed -45 the page passes 1210, 1030, 670, 490, 400 and 355; the next step would
// reach 332.5 and is held at 340. The call after that finds it at rest and swaps the pages.
void MenuScreen::slide()
{
    const float x = incomingPage->getPosition()->x;
    if (x > restX) {
        slideSpeed = x > 820 ? slideSpeed * 2 : slideSpeed * 0.5f;
        // Without this limit the halving could leave steps too small to bring the page to rest.
        if (slideSpeed > -1)
            slideSpeed = -1;
        incomingPage->setPosition(Position(x + slideSpeed <= restX ? restX : x + slideSpeed, restY));
        const Position* out = currentPage->getPosition();
        // The outgoing page takes the full step without a stop, so it keeps its distance until the
        // last one.
        currentPage->setPosition(Position(out->x + slideSpeed, out->y));
        return;
    }
    currentPage->setActive(false, this);
    if (Menu* gone = asMenu(currentPage)) {
        // The page that left gets a fresh cursor now, ready for its next showing.
        gone->hidden();
        gone->newCursor();
    }
    currentPage = incomingPage;
    incomingPage = nullptr;
}

Menu* MenuScreen::asMenu(TidalGameObject* page)
{
    // Gives null for a null page as well as for pages that are not menus, such as the credits, so
    // callers can test the result directly.
    return page && page->getClassName() == "Menu" ? static_cast<Menu*>(page) : nullptr;
}

// Only sets the change up: the page waits at x 1300, beyond the 1024 wide window, and slide()
// brings it in over the following calls. The speed is set anew because the previous slide left it
// slowed down.
void MenuScreen::slideTo(TidalGameObject* page)
{
    if (Menu* menu = asMenu(page))
        menu->shown();
    incomingPage = page;
    page->setPosition(Position(1300, restY));
    page->setActive(true, this);
    slideSpeed = -45;
    wooshSound->play();
}
