/*
 * Checks how a meter turns a frequency bin and a magnitude into shares from 0 to 1, and how its
 * shown values glide after what it hears.
 */
#include <gtest/gtest.h>

#include "game/world/VoiceMeter.h"

TEST(VoiceMeter, PitchRunsAcrossFourOctavesAndLoudnessInDecibels)
{
    struct PitchCase { int bin; float share; };
    // Each doubling from bin 25 adds a quarter: 100 is two doublings, so 0.5. Values outside 25 to
    // 400 are clamped.
    for (const PitchCase& c : {PitchCase{-3, 0}, PitchCase{0, 0}, PitchCase{25, 0}, PitchCase{50, 0.25f},
                               PitchCase{100, 0.5f}, PitchCase{200, 0.75f}, PitchCase{400, 1},
                               PitchCase{8191, 1}})
        EXPECT_NEAR(VoiceMeter::pitchShare(c.bin), c.share, 1e-5f) << c.bin;
    struct LoudnessCase { float magnitude; float share; };
    // The scale covers 40 decibels: 0.1 is -20 dB, halfway up. Zero and below have no logarithm
    // and give 0.
    for (const LoudnessCase& c : {LoudnessCase{-1, 0}, LoudnessCase{0, 0}, LoudnessCase{0.01f, 0},
                                  LoudnessCase{0.1f, 0.5f}, LoudnessCase{1, 1}, LoudnessCase{40, 1}})
        EXPECT_NEAR(VoiceMeter::loudnessShare(c.magnitude), c.share, 1e-5f) << c.magnitude;
}

TEST(VoiceMeter, FollowsAHeardVoiceAndIgnoresTheNoiseOfSilence)
{
    VoiceMeter meter;
    for (int i = 0; i < 30; ++i)
        meter.hear(200, 0.5f);
    EXPECT_NEAR(meter.getShownPitch(), 0.75f, 0.01f) << "settles on the sung pitch";
    EXPECT_NEAR(meter.getShownLoudness(), VoiceMeter::loudnessShare(0.5f), 0.01f);
    meter.hear(50, 0.5f);
    EXPECT_GT(meter.getShownPitch(), 0.4f) << "glides rather than jumps";
    EXPECT_LT(meter.getShownPitch(), 0.75f);
    const float before = meter.getShownPitch();
    for (int i = 0; i < 30; ++i)
        meter.hear(3000, 0.02f);
    EXPECT_FLOAT_EQ(meter.getShownPitch(), before) << "a quiet microphone's peak does not move it";
    // 0.02 is about -34 dB, a share near 0.15.
    EXPECT_LT(meter.getShownLoudness(), 0.2f) << "but it sinks";
}
