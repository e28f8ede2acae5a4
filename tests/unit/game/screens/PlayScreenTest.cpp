#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/motion/Collision.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Wave.h"
#include "support/GlContext.h"

namespace {

class ReturnScreen : public GameState {
public:
    void enter() override { ++entered; }
    void update() override {}
    int entered = 0;
};

// A level of open sea played frame by frame, without drawing, in the off-screen context.
class PlayScreenTest : public GlContextTest {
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
    void frames(int n, bool forced = false, float x = 0, float y = 0)
    {
        for (int i = 0; i < n; ++i)
            screen->frameUpdate(forced, x, y);
    }
    void putBoat(float x, float y) { boat->setPosition(Position(x, y)); }
    float viewLeft()
    {
        Position corner;
        float w = 0, h = 0;
        manager->getViewRectangle().getBounds(corner, w, h);
        return corner.x;
    }
    static void key(Uint8 type, SDLKey sym)
    {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }

    GameManager* manager = GameManager::getInstance();
    ReturnScreen menu;
    UserProfile profile{"marin", 20, 120, 0.5f};
    PlayScreen* screen = new PlayScreen("tests/fixtures/play/open_sea.tid", &profile);
    HeroBoat* boat = nullptr;
};

} // namespace

TEST_F(PlayScreenTest, CameraKeepsTheBoatInTheMiddleThirdInsideTheLevel)
{
    struct Case { float boatX; float left; };
    const Case steps[] = {
        {500, 0},                     // inside the middle third: no move
        {900, 900 - 0.6666f * 1024},  // past two thirds: the view follows
        {9000, 3072 - 1024},          // never beyond the level's right end
        {2100, 2100 - 0.3333f * 1024},// left of one third: back
        {10, 0},                      // never below 0
    };
    for (const Case& s : steps) {
        putBoat(s.boatX, 280);
        frames(1);
        EXPECT_NEAR(viewLeft(), s.left, 0.5) << "boat at " << s.boatX;
    }
}

TEST_F(PlayScreenTest, ZoomsOutAtOnceThenCreepsBackAfterHoldingIt)
{
    putBoat(500, 700);
    frames(1);
    const float zoomed = manager->getZoomY();
    EXPECT_NEAR(zoomed, 760.0f / 576.0f + 0.01f, 1e-4) << "one step to fit y + 60";
    putBoat(500, 280);
    // The hold counts frames at the engine's frame rate: more than 1500 ms of them.
    const int frameMs = 1000 / GameManager::getFrameRate();
    frames(1500 / frameMs);
    EXPECT_FLOAT_EQ(manager->getZoomY(), zoomed) << "held for 1.5 s";
    std::vector<float> steps;
    float last = zoomed;
    for (int i = 0; i < 400 && manager->getZoomY() > 1; ++i) {
        frames(1);
        steps.push_back(last - manager->getZoomY());
        last = manager->getZoomY();
    }
    EXPECT_FLOAT_EQ(manager->getZoomY(), 1);
    ASSERT_GT(steps.size(), 4u);
    const float fastest = *std::max_element(steps.begin(), steps.end());
    EXPECT_LT(steps[1], fastest) << "speeding up at first";
    EXPECT_LT(steps[steps.size() - 2], fastest) << "slowing down near the end";
}

TEST_F(PlayScreenTest, ForcedWaveRisesAndIsLetGoAfterHalfASecondOfQuiet)
{
    frames(5, true, 0.5f, 0.5f);
    Wave* wave = screen->getCurrentWave();
    ASSERT_NE(wave, nullptr);
    EXPECT_NEAR(wave->getPosition().x, 512, 1) << "under the middle of the view";
    screen->setVoiceInput(false);
    const int frameMs = 1000 / GameManager::getFrameRate();
    frames(500 / frameMs);
    EXPECT_EQ(screen->getCurrentWave(), wave) << "quiet for at most 500 ms";
    frames(1);
    EXPECT_EQ(screen->getCurrentWave(), nullptr) << "let go after more than 500 ms";
    EXPECT_EQ(wave->getState(), Wave::Released);
}

TEST_F(PlayScreenTest, PressedKeyFollowsDownAndUp)
{
    EXPECT_EQ(screen->getPressedKey(), -1);
    key(SDL_KEYDOWN, SDLK_a);
    frames(1);
    EXPECT_EQ(screen->getPressedKey(), SDLK_a);
    frames(3);
    EXPECT_EQ(screen->getPressedKey(), SDLK_a) << "held down";
    key(SDL_KEYDOWN, SDLK_b);
    key(SDL_KEYUP, SDLK_b);
    frames(1);
    EXPECT_EQ(screen->getPressedKey(), -1) << "any release clears it";
}

TEST_F(PlayScreenTest, EndDropsTheScrollTestsNoContactAndReturnsAfterThreeSeconds)
{
    screen->endLevel("Bravo!");
    EXPECT_TRUE(screen->isEnded());
    EXPECT_FALSE(screen->isVoiceInputOn());
    EXPECT_FLOAT_EQ(screen->getEndScroll().getPosition()->y, 1200);
    frames(1);
    EXPECT_TRUE(Collision::getRegistry().empty()) << "no contact is tested once the level has ended";
    float previous = 1200;
    for (int i = 0; i < 60 && screen->getEndScroll().getPosition()->y > 384; ++i) {
        frames(1);
        EXPECT_LT(screen->getEndScroll().getPosition()->y, previous);
        previous = screen->getEndScroll().getPosition()->y;
    }
    EXPECT_FLOAT_EQ(screen->getEndScroll().getPosition()->y, 384);
    const uint32_t ended = SDL_GetTicks();
    while (SDL_GetTicks() - ended < 2500 && menu.entered == 1)
        frames(1);
    EXPECT_EQ(menu.entered, 1) << "still showing the scroll";
    while (SDL_GetTicks() - ended < 4000 && menu.entered == 1) {
        frames(1);
        SDL_Delay(20);
    }
    EXPECT_EQ(menu.entered, 2);
    EXPECT_EQ(manager->getCurrentState(), &menu);
    EXPECT_TRUE(screen->hasBeenLeft());
    screen = nullptr;  // the manager frees a play screen once it has been left
    manager->deleteDisposedStates();
}
