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

// A level file on the real play screen, entered from a menu, in the off-screen context.
class PlayedLevelTest : public GlContextTest {
protected:
    explicit PlayedLevelTest(const std::string& file) : screen(new PlayScreen(file, &profile)) {}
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
        manager->changeState(screen);
        boat = Level::getInstance()->getHeroBoat();
    }
    void TearDown() override
    {
        if (manager->getCurrentState() == screen)
            manager->changeState(nullptr);
        delete screen;
        manager->deleteDisposedStates();
        SDL_Quit();
    }

    GameManager* manager = GameManager::getInstance();
    ReturnScreen menu;
    UserProfile profile{"marin", 20, 120, 0.5f};
    PlayScreen* screen;
    HeroBoat* boat = nullptr;
};
