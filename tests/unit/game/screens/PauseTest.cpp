#include <algorithm>

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/screens/TutorialScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/Timer.h"
#include "game/world/Wave.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"
#include "support/KeyEvents.h"
#include "unit/game/screens/PlayedLevel.h"
#include "unit/game/triggers/LevelTriggers.h"

namespace {

using keyEvents::queued;

void key(SDLKey sym)
{
    keyEvents::push(SDL_KEYDOWN, sym);
}

// A level of open sea played whole frame by frame, as the game loop runs it: the screen's
// update, then its drawing, in the off-screen context.
class PauseTest : public FromMenuTest {
protected:
    void play() { FromMenuTest::play("tests/fixtures/play/open_sea.tid"); }
    void frames(int n, GameState* state = nullptr)
    {
        for (int i = 0; i < n; ++i) {
            GameState* s = state ? state : manager->getCurrentState();
            s->update();
            drawFrame();
            manager->deleteDisposedStates();
            SDL_Delay(10);
        }
    }
    // Real time going by with the screen running frame after frame.
    void framesFor(uint32_t ms)
    {
        for (const uint32_t start = SDL_GetTicks(); SDL_GetTicks() - start < ms;)
            frames(1);
    }
    const PausePage& page() { return screen->getPausePage(); }
};

} // namespace

// A countdown and a wait of the script go on after the pause from where they stopped: the
// two and a half seconds spent on the page count for neither, and nothing of the level moves.
TEST_F(PauseTest, EscapeStopsTheLevelAndItsClockUntilTheResume)
{
    play();
    Timer* timer = Level::getInstance()->getTimer();
    timer->setDuration(60000);
    timer->start();
    TidalTrigger* done = addLevelTrigger("TidalTrigger", "done");
    TidalTrigger* wait = addLevelTrigger("TidalWaitTrigger", "wait", "done", {{"timeToWait", "2000"}});
    wait->fire();
    frames(3);
    key(SDLK_ESCAPE);
    frames(1);
    ASSERT_TRUE(page().isOpen());
    EXPECT_TRUE(page().isFrozen()) << "the level's last picture is taken at once";
    EXPECT_TRUE(GameClock::isPaused());
    const int shown = timer->getValue();
    const uint32_t shownAt = GameClock::now();
    const Position boat = *Level::getInstance()->getHeroBoat()->getPosition();
    key(SDLK_a);
    framesFor(2500);
    EXPECT_FALSE(done->isTriggered()) << "the wait stands still";
    EXPECT_EQ(timer->getValue(), shown) << "the countdown stands still";
    EXPECT_EQ(screen->getPressedKey(), -1) << "the page's keys are not the level's";
    EXPECT_FLOAT_EQ(Level::getInstance()->getHeroBoat()->getPosition()->y, boat.y) << "the sea stands still";
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(page().isOpen()) << "Escape closes the page again";
    EXPECT_FALSE(GameClock::isPaused());
    frames(2);
    // What the level ran since, unpaused, is all that may come off, give or take the frames
    // around the pause (long on a loaded machine, but nothing like the pause's 2.5 s).
    const int ran = int(GameClock::now() - shownAt);
    EXPECT_LE(shown - timer->getValue(), std::max(ran, 0) + 500) << "no second of the pause came off the countdown";
    EXPECT_LT(ran, 2500) << "the game clock left the 2.5 s pause out";
    if (ran < 1500) {
        EXPECT_FALSE(done->isTriggered()) << "the wait had most of its two seconds left";
    }
    framesFor(2200);
    EXPECT_TRUE(done->isTriggered()) << "and it ends once that is gone";
}

// Down then Return on the page: the level is left for the menu (its level page), as when it
// ends, and the clock goes on.
TEST_F(PauseTest, QuittingTheLevelGoesBackToTheMenu)
{
    play();
    frames(2);
    key(SDLK_ESCAPE);
    frames(1);
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    for (int i = 0; i < 60 && manager->getCurrentState() == screen; ++i)
        frames(1, screen);
    EXPECT_EQ(manager->getCurrentState(), &menu);
    EXPECT_EQ(menu.entered, 2);
    EXPECT_FALSE(GameClock::isPaused());
    screen = nullptr;  // disposed of by the level once left
    manager->deleteDisposedStates();
}

// The first line resumes; a choice on its way is not taken back by Escape.
TEST_F(PauseTest, ReprendreResumesTheLevel)
{
    play();
    frames(2);
    key(SDLK_ESCAPE);
    frames(1);
    ASSERT_EQ(page().getMenu().getItems().size(), 2u);
    EXPECT_EQ(page().getMenu().getItems().front().getLabel().getText(), "Reprendre");
    EXPECT_EQ(page().getMenu().getItems().back().getLabel().getText(), "Quitter le niveau");
    key(SDLK_RETURN);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(page().isOpen()) << "the chosen line's burst runs to its end";
    for (int i = 0; i < 60 && page().isOpen(); ++i)
        frames(1);
    EXPECT_FALSE(page().isOpen());
    EXPECT_EQ(manager->getCurrentState(), screen);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(page().isOpen()) << "and opens again, on its first line";
    EXPECT_EQ(page().getMenu().getCurrentIndex(), 0);
}

// The wave raised for the last lesson, tall and still up with the voice silent, does not
// pass a wave watch fired after it; a wave the voice raises afterwards does.
TEST_F(PauseTest, AWaveWatchCountsOnlyAWaveRaisedAfterIt)
{
    play();
    screen->setVoiceInput(false);
    for (int i = 0; i < 40; ++i) {
        screen->frameUpdate(true, 0.5f, 0.6f);
        Level::getInstance()->getSea()->update(GameClock::now());
    }
    Wave* old = screen->getCurrentWave();
    ASSERT_NE(old, nullptr);
    ASSERT_GT(old->getPosition().y, 0.15f * 768) << "a tall wave";
    TidalTrigger* found = addLevelTrigger("TidalTrigger", "found");
    TidalTrigger* loud = addLevelTrigger("WaveDetectTrigger", "loud", "found", {{"yMin", "0.15"}});
    loud->fire();
    for (int i = 0; i < 45; ++i) {
        screen->frameUpdate(false, 0, 0);
        Level::getInstance()->getSea()->update(GameClock::now());
        loud->update(GameClock::now());
    }
    EXPECT_FALSE(found->isTriggered()) << "the old wave passed the watch with the voice silent";
    for (int i = 0; i < 40 && !found->isTriggered(); ++i) {
        screen->frameUpdate(true, 0.5f, 0.6f);
        Level::getInstance()->getSea()->update(GameClock::now());
        loud->update(GameClock::now());
    }
    EXPECT_TRUE(found->isTriggered()) << "a new loud wave passes it";
}

namespace {

// The tutorial screen run frame by frame with a silent manual microphone.
class TutorialPauseTest : public PauseTest {
protected:
    void SetUp() override
    {
        PauseTest::SetUp();
        manualSoundSystem();
        tutorial = new TutorialScreen();
        manager->changeState(tutorial);
    }
    void TearDown() override
    {
        manager->changeState(nullptr);
        delete tutorial;
        PauseTest::TearDown();
    }
    TutorialScreen* tutorial = nullptr;
};

} // namespace

// Escape no longer turns the god's page: it opens the pause page, over every phase, also
// one that leaves the keys pressed meanwhile queued; those wait for the tutorial again.
TEST_F(TutorialPauseTest, EscapeOpensThePageInsteadOfTurningIt)
{
    const std::string first = tutorial->getCurrentLine();
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_TRUE(tutorial->getPausePage().isOpen());
    EXPECT_EQ(tutorial->getCurrentLine(), first) << "the page did not turn";
    key(SDLK_ESCAPE);
    frames(1);
    ASSERT_FALSE(tutorial->getPausePage().isOpen());
    for (int i = 0; i < 10; ++i)
        key(SDLK_SPACE);
    frames(1);
    ASSERT_EQ(tutorial->getCurrentLine(), "WAIT");
    ASSERT_EQ(tutorial->getPhase(), TutorialScreen::Waiting);
    key(SDLK_SPACE);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(tutorial->getPausePage().isOpen()) << "found while the god waits";
    framesFor(1300);
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::Waiting) << "the wait's second stands still";
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(tutorial->getPausePage().isOpen());
    EXPECT_EQ(queued(), 1) << "the key pressed before Escape is the tutorial's again";
}

// Leaving before the end of the calibration goes back to the menu, and no player is stored.
TEST_F(TutorialPauseTest, QuittingGoesBackToTheMenuWithoutAPlayer)
{
    key(SDLK_ESCAPE);
    frames(1);
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    for (int i = 0; i < 60 && manager->getCurrentState() == tutorial; ++i)
        frames(1, tutorial);
    EXPECT_EQ(manager->getCurrentState(), &menu);
    EXPECT_EQ(tutorial->getGraduate(), nullptr);
    EXPECT_FALSE(GameClock::isPaused());
}
