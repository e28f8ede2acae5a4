/*
 * Checks the controller that turns a voice into a steered wave on the sea. Each sing() is one
 * frame: a loud one raises a wave or steers the current one, while quiet ones add up until the
 * wave is let go. The controller points at a wave stored in the sea, so the tests watch both
 * sides, and they also raise and release waves without a voice.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/Sea.h"
#include "game/world/VoiceWaveController.h"

namespace {

struct Voice {
    Sea sea{1024, 40, 256};
    VoiceWaveController controller;

    void sing(float x, float y, float amp, int frameRate = 30)
    {
        controller.update(sea, Position(x, y), amp, frameRate);
    }
};

} // namespace

TEST(VoiceWaveController, RaisesAWaveUnderTheSungPoint)
{
    Voice voice;
    // A leftover quiet time must not shorten the life of the next wave, so raising one sets it
    // back to 0.
    voice.controller.setQuietTime(250);
    voice.sing(300, 90, 0.5f);
    Wave* wave = voice.controller.getCurrentWave();
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(voice.sea.getWaves().size(), 1u);
    EXPECT_EQ(wave, &voice.sea.getWaves().front()) << "the stored wave is the one steered";
    EXPECT_EQ(wave->getPosition().x, 300);
    EXPECT_EQ(wave->getPosition().y, 0);
    EXPECT_EQ(voice.controller.getQuietTime(), 0);
    wave->update();
    // The wave starts at height 0, so the distance is 90 and the first step is 4 * ln 90, about
    // 18.
    EXPECT_NEAR(wave->getPosition().y, 4 * std::log(90.0f), 1e-4) << "it heads for the sung point";

    voice.sing(310, 100, 0.8f);
    EXPECT_EQ(voice.sea.getWaves().size(), 1u) << "one steered wave at a time";
}

TEST(VoiceWaveController, LoudnessOfExactlyAWhisperSteersButRaisesNothing)
{
    Voice voice;
    // Raising takes more than 0.1, while steering accepts 0.1 itself.
    voice.sing(300, 90, 0.1f);
    EXPECT_EQ(voice.controller.getCurrentWave(), nullptr);
    EXPECT_TRUE(voice.sea.getWaves().empty());

    voice.sing(300, 90, 0.5f);
    Wave* wave = voice.controller.getCurrentWave();
    voice.sing(300, 5, 0.1f);
    wave->update();
    // A step of 4 * ln 5, about 6.4, would overshoot the 5 that are left.
    EXPECT_EQ(wave->getPosition().y, 5) << "steered to the new point, 5 away: it jumps there";
    EXPECT_EQ(voice.controller.getQuietTime(), 0) << "0.1 is not quiet";
}

TEST(VoiceWaveController, ReleasesAfterHalfASecondOfQuiet)
{
    // 1000 / rate ms per quiet frame (integer): 33 at 30, 41 at 24; released above 500.
    struct Case { int frameRate; int framesKept; };
    // At 30 fps 15 frames make 495 ms and the 16th 528; at 24 fps 12 make 492, then 533; at 60 fps
    // 31 make 496, then 512.
    const Case cases[] = {{30, 15}, {24, 12}, {60, 31}};
    for (const Case& c : cases) {
        Voice voice;
        voice.sing(500, 80, 0.5f, c.frameRate);
        Wave* wave = voice.controller.getCurrentWave();
        for (int frame = 1; frame <= c.framesKept; ++frame)
            voice.sing(0, 0, 0.05f, c.frameRate);
        EXPECT_EQ(wave->getState(), Wave::Growing) << c.frameRate << " fps";
        EXPECT_EQ(voice.controller.getQuietTime(), c.framesKept * (1000 / c.frameRate));
        voice.sing(0, 0, 0.05f, c.frameRate);
        EXPECT_EQ(wave->getState(), Wave::Released) << c.frameRate << " fps";
        EXPECT_EQ(voice.controller.getCurrentWave(), nullptr);
        EXPECT_EQ(voice.controller.getQuietTime(), 0);
    }
}

TEST(VoiceWaveController, QuietAddsUpOverTheWavesLife)
{
    Voice voice;
    voice.sing(500, 80, 0.5f);
    Wave* wave = voice.controller.getCurrentWave();
    for (int frame = 0; frame < 8; ++frame)
        voice.sing(0, 0, 0, 30);
    // A loud frame in between steers the wave but does not clear the quiet time gathered so far.
    voice.sing(520, 60, 0.7f);
    for (int frame = 0; frame < 7; ++frame)
        voice.sing(0, 0, 0, 30);
    EXPECT_EQ(wave->getState(), Wave::Growing) << "15 quiet frames in all";
    voice.sing(0, 0, 0, 30);
    EXPECT_EQ(wave->getState(), Wave::Released) << "the 16th, though not in a row";

    voice.sing(700, 50, 0.5f);
    ASSERT_NE(voice.controller.getCurrentWave(), nullptr) << "a new voice raises a new wave";
    EXPECT_NE(voice.controller.getCurrentWave(), wave);
    EXPECT_EQ(voice.sea.getWaves().size(), 2u) << "the released one dies out on its own";
}

TEST(VoiceWaveController, WaveLetGoElsewhereIsLeftAlone)
{
    Voice voice;
    voice.sing(500, 80, 0.5f);
    Wave* wave = voice.controller.getCurrentWave();
    // The controller still points at this wave, but once it is no longer growing, loud frames
    // neither steer nor replace it and quiet ones are not counted.
    wave->release();
    voice.sing(600, 90, 0.9f);
    voice.sing(0, 0, 0);
    EXPECT_EQ(voice.controller.getCurrentWave(), wave);
    EXPECT_EQ(voice.sea.getWaves().size(), 1u);
    EXPECT_EQ(voice.controller.getQuietTime(), 0);
}

TEST(VoiceWaveController, TideRaisesSteersAndLetsGo)
{
    Voice voice;
    Wave* wave = voice.controller.raise(voice.sea, Position(680, 150));
    EXPECT_EQ(wave, voice.controller.getCurrentWave());
    EXPECT_EQ(wave->getPosition().x, 680);
    voice.controller.release();
    EXPECT_EQ(wave->getState(), Wave::Released);
    EXPECT_EQ(voice.controller.getCurrentWave(), nullptr);

    voice.controller.raise(voice.sea, Position(100, 120));
    voice.sea.getWaves().clear();
    // Clearing the sea destroys the wave the controller points at, so forget() has to come before
    // release(), which then finds nothing to let go.
    voice.controller.forget();
    voice.controller.release();
    EXPECT_EQ(voice.controller.getCurrentWave(), nullptr);
}
