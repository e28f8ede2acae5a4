/*
 * Checks a countdown that shows minutes and seconds and ticks through its last five seconds. The
 * tests pass the time to update() themselves, counted from the start ticks the timer reports, so
 * no real waiting is needed. After each frame they read the value, the label, the colour and which
 * of two sounds has begun.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/sound/PitchedSound.h"
#include "game/world/Timer.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"
#include "unit/game/world/HudFiles.h"

namespace {

struct TimerTest : GlContextTest {
    HudFiles files;

    void SetUp() override
    {
        GlContextTest::SetUp();
        manualSoundSystem();
    }
    // Which of the two sounds this frame started; each is stopped again to see the next.
    static const char* heard(Timer& t)
    {
        // Both sounds are stopped after the look, since one still playing would be taken for a new
        // start in the next frame.
        const char* which = t.getCountSound()->isPlaying() ? "count"
                            : t.getLastSound()->isPlaying() ? "last" : "";
        t.getCountSound()->stop();
        t.getLastSound()->stop();
        return which;
    }
};

const Color red(1, 0, 0, 1);
const Color white(1, 1, 1, 1);

} // namespace

TEST(TimerText, MinutesAndSecondsWithTheirPadding)
{
    struct Case { int ms; const char* text; };
    // Minutes are padded with a space and seconds with a zero. Part seconds are cut off, not
    // rounded: 59999 ms is still 0:59.
    for (const Case& c : {Case{65000, " 1:05"}, Case{60000, " 1:00"}, Case{600000, "10:00"},
                          Case{0, " 0:00"}, Case{59999, " 0:59"}, Case{725000, "12:05"}})
        EXPECT_EQ(Timer::format(c.ms), c.text) << c.ms;
}

TEST_F(TimerTest, TheLastFiveSecondsTickInRedAndWhite)
{
    Timer timer(-1);
    timer.setDuration(65000);
    timer.start();
    const uint32_t T = timer.getStartTicks();
    timer.update(T);
    EXPECT_EQ(timer.getLabel().getText(), " 1:05");
    timer.update(T + 5000);
    EXPECT_EQ(timer.getLabel().getText(), " 1:00");
    EXPECT_STREQ(heard(timer), "");

    std::vector<int> ticked;
    int finals = 0;
    bool wasTick = false;
    // Runs from 7 seconds left to 2 seconds past the end. Frames of 33 ms do not divide a second
    // evenly, so the ticks cannot rely on hitting whole seconds.
    for (uint32_t t = T + 58000; t <= T + 67000; t += 33) {
        timer.update(t);
        const int value = timer.getValue();
        const std::string sound = heard(timer);
        if (sound == "count")
            ticked.push_back(value / 1000);
        if (sound == "last")
            ++finals;
        if (!sound.empty()) {
            EXPECT_TRUE(timer.getColor().equals(red)) << value;
            // The colour changes in the frame of the sound, but the label takes it over one frame
            // later, which wasTick follows up.
            EXPECT_FALSE(timer.getLabel().getTextColor().equals(red)) << "shown from the next frame";
        } else if (wasTick && value > 0) {
            EXPECT_TRUE(timer.getLabel().getTextColor().equals(red)) << value;
        }
        // The value falls, so a remainder below 500 is the later half of a second, when the red
        // has gone back to white.
        if (value > 0 && value < 6000 && value % 1000 < 500 && sound.empty()) {
            EXPECT_TRUE(timer.getColor().equals(white)) << value;
        }
        wasTick = !sound.empty();
    }
    EXPECT_EQ(ticked, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(timer.getValue(), 0);
    EXPECT_EQ(timer.getLabel().getText(), " 0:00");
    timer.update(T + 90000);
    EXPECT_STREQ(heard(timer), "") << "silent once at zero";
}

TEST_F(TimerTest, AZeroDurationShowsZeroSilently)
{
    Timer timer(-1);
    timer.setDuration(0);
    timer.start();
    timer.update(timer.getStartTicks());
    EXPECT_EQ(timer.getLabel().getText(), " 0:00");
    // A countdown that reaches zero plays the last sound; one that begins there must not.
    EXPECT_STREQ(heard(timer), "");
    timer.update(timer.getStartTicks() + 2000);
    EXPECT_STREQ(heard(timer), "");
}

TEST_F(TimerTest, ATimerNeverStartedShowsATilde)
{
    Timer timer(-1);
    timer.setDuration(30000);
    // Even 40000, past the 30000 set, takes nothing off while the timer has not been started.
    for (uint32_t t : {0u, 1000u, 40000u})
        timer.update(t);
    EXPECT_EQ(timer.getLabel().getText(), "~");
    EXPECT_EQ(timer.getValue(), 30000);
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(TimerTest, StartingAgainRestartsFromTheDuration)
{
    Timer timer(-1);
    timer.setDuration(10000);
    timer.start();
    timer.update(timer.getStartTicks() + 7000);
    EXPECT_EQ(timer.getValue(), 3000);
    heard(timer);
    timer.start();
    timer.update(timer.getStartTicks());
    EXPECT_EQ(timer.getValue(), 10000);
    // The elapsed time would be -5 here, or a huge number in unsigned arithmetic; the value must
    // stay at the full duration.
    timer.update(timer.getStartTicks() - 5);
    EXPECT_EQ(timer.getValue(), 10000) << "a frame read before the start does not count up";
}
