#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/System.h"
#include "game/screens/TutorialScreen.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"
#include "support/KeyEvents.h"

namespace {

using keyEvents::queued;

constexpr double binWidth = 48000.0 / 16384.0;
constexpr std::size_t frameSamples = 1600;  // one frame of sound at 30 frames per second

// The real tutorial screen, driven frame by frame with pushed key events and a microphone
// fed through the audio system's manual clock. Every frame takes real time too: the waits
// and measurements are timed by the tick count.
class TutorialDialogueTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        system = manualSoundSystem();
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        tutorial = std::make_unique<TutorialScreen>();
        tutorial->enter();
    }
    void TearDown() override
    {
        tutorial->leave();
        tutorial.reset();
        SDL_Quit();
    }

    static void push(Uint8 type, SDLKey sym = SDLK_SPACE, Uint16 typed = ' ') { keyEvents::push(type, sym, typed); }
    static void keys(int n, SDLKey sym = SDLK_SPACE)
    {
        for (int i = 0; i < n; ++i)
            push(SDL_KEYDOWN, sym);
    }
    // One frame: a frame's worth of a sine at the centre of `bin` (amplitude 0: silence) reaches
    // the microphone, the screen updates, and the frame's time passes.
    void frame(int bin = 0, float amplitude = 0)
    {
        std::vector<int16_t> samples(frameSamples);
        for (std::size_t i = 0; i < frameSamples; ++i, ++sample)
            samples[i] = static_cast<int16_t>(std::lround(
                32767.0 * amplitude * std::sin(2 * M_PI * bin * binWidth * static_cast<double>(sample) / 48000.0)));
        system->getMixer().record(samples.data(), samples.size());
        system->advance(samples.size());
        tutorial->update();
        SDL_Delay(33);
    }
    // At least `ms` of the screen's clock and as many frames of sound as that many
    // milliseconds hold, so that a slow machine still fills the analysis window.
    void sing(uint32_t ms, int bin, float amplitude)
    {
        const uint32_t start = SDL_GetTicks();
        for (uint32_t frames = 0; SDL_GetTicks() - start < ms || frames * 33 < ms; ++frames)
            frame(bin, amplitude);
    }
    // Frames until the screen is in `phase`; false if it never gets there.
    bool untilPhase(int phase, int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames && tutorial->getPhase() != phase; ++i)
            frame();
        return tutorial->getPhase() == phase;
    }
    // Talks up to the name panel, names the player, and talks on to the first wait.
    void reachFirstWait()
    {
        keys(6);
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "GET NAME");
        ASSERT_TRUE(untilPhase(TutorialScreen::NameEntry));
        for (SDLKey k : {SDLK_b, SDLK_o, SDLK_b})
            push(SDL_KEYDOWN, k, static_cast<Uint16>(k));
        frame();
        ASSERT_EQ(tutorial->getPlayerName(), "bob");
        // Return in a later frame: the panel drops the name's leading space only after a frame's keys.
        push(SDL_KEYDOWN, SDLK_RETURN);
        frame();
        ASSERT_EQ(tutorial->getPhase(), TutorialScreen::Talking);
        frame();
        ASSERT_EQ(tutorial->getCurrentLine().substr(0, 5), "Mmmh.") << "the next line comes at once";
        keys(1);
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "REMOVE NAME");
        ASSERT_TRUE(untilPhase(TutorialScreen::Talking));
        frame();
        keys(1);
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "WAIT");
        ASSERT_EQ(tutorial->getPhase(), TutorialScreen::Waiting);
    }
    // A measurement: the voice for `ms`, then quiet until the measurement ends.
    // The voice meter is shown for exactly as long as the measurement runs.
    void measure(uint32_t ms, int bin, float amplitude)
    {
        ASSERT_EQ(tutorial->getPhase(), TutorialScreen::Measuring);
        sing(ms, bin, amplitude);
        EXPECT_TRUE(tutorial->getVoiceMeter().isActive()) << "the meter shows the voice";
        EXPECT_GT(tutorial->getVoiceMeter().getShownLoudness(), 0.3f);
        for (int i = 0; i < 60 && tutorial->getPhase() == TutorialScreen::Measuring; ++i)
            frame();
        ASSERT_EQ(tutorial->getPhase(), TutorialScreen::Talking) << "quiet ends the measurement";
        EXPECT_FALSE(tutorial->getVoiceMeter().isActive()) << "the meter goes with the measurement";
    }

    audio::System* system = nullptr;
    std::unique_ptr<TutorialScreen> tutorial;
    long sample = 0;
};

} // namespace

TEST_F(TutorialDialogueTest, EveryQueuedKeyPressAdvancesOneEntryAndOtherEventsNone)
{
    EXPECT_EQ(tutorial->getCurrentLine().substr(0, 7), "Salut !");
    keys(3);
    push(SDL_KEYUP);
    push(SDL_MOUSEBUTTONDOWN);
    keys(2);
    frame();
    EXPECT_EQ(tutorial->getCurrentLine().substr(0, 8), "Au fait,") << "five presses, five entries";
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::Talking);
    EXPECT_EQ(queued(), 0) << "all events were read";
    keys(1);
    frame();
    EXPECT_EQ(tutorial->getCurrentLine(), "GET NAME");
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::PanelIn);
}

TEST_F(TutorialDialogueTest, NamePanelSpeedsUpThenSettlesIntoPlace)
{
    keys(6);
    frame();
    ASSERT_EQ(tutorial->getPhase(), TutorialScreen::PanelIn);
    EXPECT_FLOAT_EQ(tutorial->getNamePanel().getPosition()->y, -200);
    // Up 15, 22.5, 33.75, 50.625 while below -100, then a third less each frame.
    const float heights[] = {-185, -162.5f, -128.75f, -78.125f, -44.375f, -21.875f, -6.875f, 0};
    for (float expected : heights) {
        frame();
        EXPECT_NEAR(tutorial->getNamePanel().getPosition()->y, expected, 0.01f);
        EXPECT_EQ(tutorial->getPhase(), TutorialScreen::PanelIn);
    }
    frame();
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::NameEntry);
    EXPECT_FLOAT_EQ(tutorial->getNamePanel().getPosition()->y, 0);
    // The small scroll is 512 pixels wide, drawn at 0.8: both its rollers stay on the screen.
    EXPECT_LE(tutorial->getNamePanel().getPosition()->x + 512 * 0.8f, 1024);
}

// The keys as a French layout reports them: each key's own symbol, and the character typed.
TEST_F(TutorialDialogueTest, NameTakesWhatTheLayoutTypesUpToTenCharacters)
{
    keys(6);
    frame();
    ASSERT_TRUE(untilPhase(TutorialScreen::NameEntry));
    struct Key { SDLKey sym; Uint16 typed; };
    const Key typing[] = {
        {SDLK_LSHIFT, 0}, {SDLK_m, 'M'}, {SDLK_a, 'a'}, {SDLK_r, 'r'}, {SDLK_i, 'i'}, {SDLK_n, 'n'},
        {SDLK_a, 'a'}, {SDLK_SPACE, ' '}, {SDLK_AMPERSAND, '1'}, {SDLK_WORLD_73, 0xe9},
        {SDLK_COMMA, ','}, {SDLK_z, 'z'}, {SDLK_BACKSPACE, '\b'}, {SDLK_w, 'w'}, {SDLK_q, 'q'},
        {SDLK_x, 'x'},
    };
    for (const Key& k : typing)
        push(SDL_KEYDOWN, k.sym, k.typed);
    frame();
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_NEAR(tutorial->getNameAmbienceVolume(), 0.15f, 0.005f) << "a calm loop under the typing";
    EXPECT_EQ(tutorial->getPlayerName(), "marina 1\xe9w") << "an accent types itself, a comma nothing, ten kept";
    push(SDL_KEYDOWN, SDLK_RETURN, '\r');
    frame();
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::Talking);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_FLOAT_EQ(tutorial->getNameAmbienceVolume(), 0) << "gone once the name is given";
}

// Keys pressed while the god waits or listens stay queued; when the step ends its pending
// advance and the first of them make one step together, and each further key one more.
TEST_F(TutorialDialogueTest, CalibrationKeepsKeysForAfterEachStepAndTheLoudestReading)
{
    reachFirstWait();
    keys(1);
    // Half the one-second wait by the clock, not by a count of frames: a loaded machine's
    // frames are slower, and ten of them may already outlast the wait.
    for (const uint32_t start = SDL_GetTicks(); SDL_GetTicks() - start < 500;)
        frame();
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::Waiting) << "a key does not cut the wait";
    EXPECT_EQ(queued(), 1) << "the key waits in the queue";
    ASSERT_TRUE(untilPhase(TutorialScreen::Talking));
    EXPECT_EQ(tutorial->getCurrentLine(), "WAIT");
    frame();
    EXPECT_EQ(tutorial->getCurrentLine(), "GET LOWEST") << "the key and the advance made one step";
    EXPECT_EQ(tutorial->getPhase(), TutorialScreen::Measuring);
    EXPECT_EQ(queued(), 0);

    {
        SCOPED_TRACE("lowest");
        sing(300, 60, 0.05f);  // too quiet to be heard: the measurement's clock does not start
        keys(2);
        measure(2100, 60, 0.4f);
        EXPECT_EQ(tutorial->getLowest(), 60);
        EXPECT_EQ(queued(), 2) << "keys pressed while listening wait too";
        frame();
        EXPECT_EQ(tutorial->getCurrentLine().substr(0, 7), "Voyons ") << "advance + first key, then the second";
        EXPECT_EQ(tutorial->getPhase(), TutorialScreen::Talking);
    }
    {
        SCOPED_TRACE("highest");
        keys(1);
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "WAIT");
        ASSERT_TRUE(untilPhase(TutorialScreen::Talking));
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "GET HIGHEST");
        measure(2100, 200, 0.4f);
        EXPECT_EQ(tutorial->getHighest(), 200);
        EXPECT_EQ(tutorial->getLowest(), 60);
    }
    {
        SCOPED_TRACE("loudest");
        frame();
        EXPECT_EQ(tutorial->getCurrentLine(), "Bien !");
        keys(2);
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "WAIT");
        ASSERT_TRUE(untilPhase(TutorialScreen::Talking));
        frame();
        ASSERT_EQ(tutorial->getCurrentLine(), "GET LOUDEST");
        sing(400, 100, 0.3f);
        sing(500, 100, 0.7f);
        measure(1500, 100, 0.2f);  // the clock runs from the first reading heard
        EXPECT_NEAR(tutorial->getLoudest(), 0.7f, 0.03f) << "the largest magnitude heard, not the last";
        EXPECT_EQ(tutorial->getLowest(), 60);
        EXPECT_EQ(tutorial->getHighest(), 200);
        frame();
        EXPECT_EQ(tutorial->getCurrentLine().substr(0, 8), "Eh bien,");
    }
}
