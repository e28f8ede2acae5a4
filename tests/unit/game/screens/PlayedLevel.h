#pragma once

#include <SDL/SDL.h>

#include <string>

#include "engine/core/GameManager.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "support/GlContext.h"

// The screen a finished level goes back to; counts its entries.
class ReturnScreen : public GameState {
public:
    void enter() override { ++entered; }
    void update() override {}
    int entered = 0;
};

// The game on a stand-in menu, the screen levels go back to, in the off-screen context; the
// test plays its levels from there.
class FromMenuTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        manager->setViewSize(1024, 768);
        Position origin;
        manager->setZoom(1, 1, origin);
        manager->setCamera(0, 0);
        Level::getInstance()->setReturnScreen(&menu);
        manager->changeState(&menu);
    }
    void TearDown() override
    {
        // A finished level has gone back to this fixture's menu, which dies with it: the next
        // test's first change of screen would leave it.
        if (manager->getCurrentState() == screen || manager->getCurrentState() == &menu)
            manager->changeState(nullptr);
        delete screen;
        manager->deleteDisposedStates();
        SDL_Quit();
    }
    // The current screen drawn, as the game loop draws a frame.
    void drawFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        manager->getCurrentState()->draw();
    }
    // Enters a new play screen of the level file, as the menu does.
    void play(const std::string& file)
    {
        screen = new PlayScreen(file, &profile);
        manager->changeState(screen);
    }

    GameManager* manager = GameManager::getInstance();
    ReturnScreen menu;
    UserProfile profile{"marin", 20, 120, 0.5f};
    PlayScreen* screen = nullptr;
};

// A level file on the real play screen, entered from the menu.
class PlayedLevelTest : public FromMenuTest {
protected:
    explicit PlayedLevelTest(const std::string& file) : file(file) {}
    void SetUp() override
    {
        FromMenuTest::SetUp();
        play(file);
        boat = Level::getInstance()->getHeroBoat();
    }

    std::string file;
    HeroBoat* boat = nullptr;
};
