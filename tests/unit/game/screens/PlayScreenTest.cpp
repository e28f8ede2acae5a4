#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "engine/motion/Collision.h"
#include "engine/motion/Movement.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/PirateBoat.h"
#include "game/world/Sea.h"
#include "game/world/TextGameObject.h"
#include "game/world/Wave.h"
#include "support/GlContext.h"
#include "support/KeyEvents.h"
#include "unit/game/screens/PlayedLevel.h"
#include "unit/game/triggers/LevelTriggers.h"

namespace {

// A level of open sea played frame by frame, without drawing, in the off-screen context.
class PlayScreenTest : public PlayedLevelTest {
protected:
    PlayScreenTest() : PlayedLevelTest("tests/fixtures/play/open_sea.tid") {}
    void frames(int n, bool forced = false, float x = 0, float y = 0)
    {
        for (int i = 0; i < n; ++i)
            screen->frameUpdate(forced, x, y);
    }
    // Frames with the sea's part of the object pass: its waves move and grow there.
    void seaFrames(int n, bool forced = false, float x = 0, float y = 0)
    {
        for (int i = 0; i < n; ++i) {
            screen->frameUpdate(forced, x, y);
            Level::getInstance()->getSea()->update(GameClock::now());
        }
    }
    void putBoat(float x, float y) { boat->setPosition(Position(x, y)); }
    float viewLeft()
    {
        Position corner;
        float w = 0, h = 0;
        manager->getViewRectangle().getBounds(corner, w, h);
        return corner.x;
    }

    // Leaves the level for the menu and plays another file, as the menu would.
    void playInstead(const std::string& file)
    {
        manager->changeState(&menu);
        delete screen;
        Level::getInstance()->setReturnScreen(&menu);
        play(file);
    }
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

TEST_F(PlayScreenTest, AViewZoomedOutWiderThanTheLevelStaysPut)
{
    putBoat(500, 2600);
    for (int frame = 0; frame < 4; ++frame) {
        frames(1);
        Position corner;
        float w = 0, h = 0;
        manager->getViewRectangle().getBounds(corner, w, h);
        ASSERT_GT(w, 3072) << "wider than the level";
        EXPECT_FLOAT_EQ(corner.x, 0) << "frame " << frame << ": the left edge stays at the level's";
    }
}

// Driven hard into either end of the level, the boat is drawn whole: the view stops at the
// level's edge, so the boat has to stop short of it by its own reach.
TEST_F(PlayScreenTest, AtEitherEndOfTheLevelTheWholeBoatIsInView)
{
    struct Case { const char* end; float startX; float speed; };
    for (const Case c : {Case{"left", 400, -25}, Case{"right", 2700, 25}}) {
        putBoat(c.startX, 200);
        for (int frame = 0; frame < 90; ++frame) {
            boat->getMovement()->setSpeed(c.speed);
            screen->frameUpdate(false, 0, 0);
            drawFrame();
        }
        Position corner;
        float w = 0, h = 0;
        manager->getViewRectangle().getBounds(corner, w, h);
        const float x = boat->getPosition()->x;
        EXPECT_GE(x - HeroBoat::figureReach, corner.x) << c.end << " end";
        EXPECT_LE(x + HeroBoat::figureReach, corner.x + w) << c.end << " end";
        EXPECT_NEAR(x, c.speed < 0 ? HeroBoat::figureReach : 3072 - HeroBoat::figureReach, 1) << "pressed against the " << c.end << " end";
        savePng(std::string("boat_at_") + c.end + "_end");
    }
}

// The text box covers the screen from y 512 up while it shows.
TEST_F(PlayScreenTest, WhileTheTextBoxShowsTheWholeBoatStaysUnderIt)
{
    struct Case { bool shown; float boatY; bool zooms; };
    const Case cases[] = {{true, 400, true}, {true, 380, true}, {true, 300, false}, {false, 400, false}};
    TextGameObject* box = Level::getInstance()->getTextGameObject();
    for (const Case& c : cases) {
        Position origin;
        manager->setZoom(1, 1, origin);
        box->getGraphic()->getProperties().setAlpha(c.shown ? 1 : 0);
        putBoat(500, c.boatY);
        frames(1);
        EXPECT_EQ(manager->getZoomY() > 1, c.zooms) << "boat at " << c.boatY << (c.shown ? ", box shown" : "");
        Position corner;
        float w = 0, h = 0;
        manager->getViewRectangle().getBounds(corner, w, h);
        const float boatTopOnScreen = (c.boatY + HeroBoat::figureHeight - corner.y) / manager->getZoomY();
        if (c.shown) {
            EXPECT_LE(boatTopOnScreen, 512) << "boat at " << c.boatY;
        }
    }
}

// The boat deep inside the water, and a pirate ship with its storm cloud right over it.
TEST_F(PlayScreenTest, NeitherTheWaterNorAPirateAndItsCloudHideTheBoat)
{
    struct Case { const char* what; float boatY; bool pirate; };
    const Case cases[] = {{"under the surface", 120, false}, {"under a pirate and its cloud", 280, true}};
    for (const Case& c : cases) {
        putBoat(500, c.boatY);
        if (c.pirate) {
            PirateBoat* pirate = new PirateBoat();
            pirate->setPosition(Position(520, 280));
            Level::getInstance()->getActors().push_back(pirate);
            pirate->setActive(true, screen);
        }
        // The second frame finds the cloud over its ship.
        drawFrame();
        drawFrame();
        // The middle of the hull, wherever the frame's float movement has taken it.
        const unsigned char* hull = pixel(static_cast<int>(boat->getPosition()->x),
                                          static_cast<int>(boat->getPosition()->y) + 15);
        EXPECT_NEAR(hull[0], 204, 3) << c.what;
        EXPECT_NEAR(hull[1], 145, 3) << c.what;
        EXPECT_NEAR(hull[2], 38, 3) << c.what;
        savePng(std::string("boat_") + (c.pirate ? "pirate" : "water"));
    }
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
    keyEvents::push(SDL_KEYDOWN, SDLK_a);
    frames(1);
    EXPECT_EQ(screen->getPressedKey(), SDLK_a);
    frames(3);
    EXPECT_EQ(screen->getPressedKey(), SDLK_a) << "held down";
    keyEvents::push(SDL_KEYDOWN, SDLK_b);
    keyEvents::push(SDL_KEYUP, SDLK_b);
    frames(1);
    EXPECT_EQ(screen->getPressedKey(), SDLK_b) << "a tap within one frame counts for that frame";
    screen->frameUpdate(true, 0.5f, 0);
    EXPECT_EQ(screen->getPressedKey(), SDLK_b) << "and for a sustained wave's frame inside it";
    frames(1);
    EXPECT_EQ(screen->getPressedKey(), -1) << "any release clears it";
}

TEST_F(PlayScreenTest, EndDropsTheScrollTestsNoContactAndReturnsAfterThreeSeconds)
{
    // Counted from the call: the scroll's fall itself may take a while on a loaded machine.
    const uint32_t ended = SDL_GetTicks();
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

// A chosen level that is missing, does not parse or holds no level is named on the console,
// and the player is not left on an empty sea that could never end: its scroll drops at once.
TEST_F(PlayScreenTest, ALevelThatCannotBeReadIsNamedAndEndsAtOnce)
{
    struct Case { const char* file; bool readable; };
    for (const Case c : {Case{"tests/fixtures/bad/level-unparsable.tid", false},
                         Case{"tests/fixtures/play/no_such_level.tid", false},
                         Case{"res/dat/hud.tid", false}, Case{"tests/fixtures/play/open_sea.tid", true}}) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        playInstead(c.file);
        const std::string said = testing::internal::GetCapturedStdout();
        const std::string line = std::string("The level ") + c.file + " could not be read: back to the menu.\n";
        EXPECT_EQ(said.find(line) != std::string::npos, !c.readable) << said;
        EXPECT_EQ(screen->isEnded(), !c.readable);
        EXPECT_EQ(screen->isVoiceInputOn(), c.readable);
        if (c.readable)
            continue;
        std::string scroll;
        for (Picture* picture : screen->getEndScroll().getGraphic()->getPictures())
            if (auto* text = dynamic_cast<TextPicture*>(picture))
                scroll = text->getText();
        EXPECT_EQ(scroll, "Ce niveau n'a pas pu \xeatre lu.");
        frames(2);
        EXPECT_LT(screen->getEndScroll().getPosition()->y, 1200) << "the scroll is on its way down";
    }
}

// The area's x bounds are fractions of the view measured from its left edge, so they hold
// wherever the camera stands; the view here starts well inside the level.
TEST_F(PlayScreenTest, WaveDetectSeesTheVoicesWaveInsideItsShareOfTheView)
{
    screen->setVoiceInput(false);
    putBoat(2000, 280);
    frames(1);
    const float left = viewLeft();
    ASSERT_GT(left, 1000) << "the view has followed the boat";
    struct Case { TriggerProperties bounds; float xRatio; bool fires; };
    const Case cases[] = {
        {{}, 0.5f, true},
        {{}, 0.02f, true},
        {{{"xMin", "0.5"}}, 0.25f, false},
        {{{"xMin", "0.5"}}, 0.75f, true},
        {{{"xMax", "0.4"}}, 0.5f, false},
        {{{"xMin", "0.2"}, {"xMax", "0.4"}}, 0.3f, true},
        {{{"yMin", "0.9"}}, 0.5f, false},   // the crest stays near a quarter of the height
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "detect" + std::to_string(n), next = "found" + std::to_string(n++);
        TidalTrigger* found = addLevelTrigger("TidalTrigger", next);
        TidalTrigger* detect = addLevelTrigger("WaveDetectTrigger", id, next, c.bounds);
        detect->fire();
        seaFrames(30, true, c.xRatio, 0.25f);
        ASSERT_NE(screen->getCurrentWave(), nullptr);
        ASSERT_NEAR(viewLeft(), left, 1) << "the camera stayed";
        ASSERT_NEAR(screen->getCurrentWave()->getPosition().x, left + 1024 * c.xRatio, 20);
        detect->update(GameClock::now());
        EXPECT_EQ(found->isTriggered(), c.fires) << "case " << n << ", wave at " << c.xRatio << " of the view";
        EXPECT_EQ(detect->isTriggered(), !c.fires) << "a found wave makes it ready again";
    }
}

TEST_F(PlayScreenTest, WaveDetectWaitsForAWave)
{
    TidalTrigger* found = addLevelTrigger("TidalTrigger", "found");
    TidalTrigger* detect = addLevelTrigger("WaveDetectTrigger", "detect", "found");
    detect->fire();
    detect->update(GameClock::now());
    EXPECT_FALSE(found->isTriggered());
    EXPECT_TRUE(detect->getActivity());
}

TEST_F(PlayScreenTest, WaveSustainRaisesTheForcedWaveForItsTimeThenFiresOnce)
{
    screen->setVoiceInput(false);
    TidalTrigger* done = addLevelTrigger("TidalTrigger", "done");
    TidalTrigger* sustain = addLevelTrigger("WaveSustainTrigger", "sustain", "done",
                                            {{"time", "3000"}, {"xRatio", "0.25"}, {"yRatio", "0.25"}});
    const uint32_t before = GameClock::now();
    sustain->fire();
    const uint32_t after = GameClock::now();
    EXPECT_EQ(screen->getCurrentWave(), nullptr);
    Wave* wave = nullptr;
    float highest = 0;
    // Each frame the screen's own logic runs (quiet: the voice is off), then the trigger's.
    for (uint32_t t = 0; t <= 3000; t += 33) {
        seaFrames(1);
        sustain->update(before + t);
        ASSERT_FALSE(done->isTriggered()) << "still sustaining at " << t << " ms";
        ASSERT_NE(screen->getCurrentWave(), nullptr) << t << " ms";
        if (!wave)
            wave = screen->getCurrentWave();
        EXPECT_EQ(screen->getCurrentWave(), wave) << "one wave, held all along";
        highest = std::max(highest, wave->getPosition().y);
    }
    EXPECT_NEAR(wave->getPosition().x, viewLeft() + 0.25f * 1024, 20) << "under a quarter of the view";
    EXPECT_GT(highest, 0.1f * 768) << "raised toward a quarter of the level's height";
    sustain->update(after + 3001);
    EXPECT_TRUE(done->isTriggered());
    EXPECT_FALSE(sustain->isTriggered());
    EXPECT_FALSE(sustain->getActivity());
    // No longer forced: the quiet lets the wave go after half a second.
    const int frameMs = 1000 / GameManager::getFrameRate();
    for (int i = 0; i <= 500 / frameMs; ++i) {
        seaFrames(1);
        sustain->update(after + 4000);
    }
    EXPECT_EQ(screen->getCurrentWave(), nullptr);
    EXPECT_EQ(wave->getState(), Wave::Released);
    sustain->fire();
    const std::size_t waves = Level::getInstance()->getSea()->getWaves().size();
    sustain->update(GameClock::now());
    EXPECT_EQ(screen->getCurrentWave(), nullptr) << "fired again, but its activity is off";
    EXPECT_EQ(Level::getInstance()->getSea()->getWaves().size(), waves);
}
