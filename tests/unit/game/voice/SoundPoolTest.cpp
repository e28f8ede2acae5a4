/*
 * Checks how a pool of sounds picks the next one to play, and the small formulas for pitch,
 * distance volume, stereo pan and cross-fade. The pool tests draw repeatedly and compare pointers,
 * so the order may be random as long as its rules hold. The formulas are free of state and are
 * checked against tables of worked values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/sound/PitchedSound.h"
#include "game/voice/SoundPool.h"

namespace {

SoundPool poolOf(int n)
{
    SoundPool pool;
    for (int i = 0; i < n; ++i)
        pool.addSound(new PitchedSound("./res/snd/none.wav", false));
    return pool;
}

} // namespace

TEST(SoundPool, EveryPassPlaysEachSoundOnceAndNeverTheSameTwiceInARow)
{
    SoundPool pool = poolOf(3);
    // Kept outside the pass loop, so a repeat across the border between two passes is caught too.
    PitchedSound* previous = nullptr;
    for (int pass = 0; pass < 50; ++pass) {
        std::map<PitchedSound*, int> drawn;
        // Six draws are two rounds of three sounds, so each sound has to come up twice.
        for (int i = 0; i < 6; ++i) {
            PitchedSound* s = pool.next();
            ASSERT_NE(s, nullptr);
            EXPECT_NE(s, previous) << "pass " << pass << " draw " << i;
            previous = s;
            ++drawn[s];
        }
        ASSERT_EQ(drawn.size(), 3u);
        for (const auto& [sound, count] : drawn)
            EXPECT_EQ(count, 2);
    }
}

TEST(SoundPool, OneSoundRepeatsAndNoSoundGivesNothing)
{
    SoundPool one = poolOf(1);
    PitchedSound* only = one.getSound(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one.next(), only);
    EXPECT_EQ(poolOf(0).next(), nullptr);
}

TEST(SoundPool, PitchFactorsComeFromTheRemainderOfTheDraw)
{
    struct Case { int r; float range; float factor; };
    // The range bounds the factor on both sides: with 1.3 the draws give 1.1 and 1.2 upwards and 1
    // / 1.2 downwards.
    for (const Case& c : {Case{4, 2, 1}, Case{7, 2, 1}, Case{9, 1.5f, 1}, Case{10, 1.3f, 1.1f},
                          Case{11, 1.3f, 1 / 1.2f}, Case{2, 1.3f, 1.2f}, Case{3, 1.3f, 1}})
        EXPECT_NEAR(SoundPool::pitchFactor(c.r, c.range), c.factor, 1e-5)
            << c.r << " in " << c.range;
}

TEST(SoundPlacement, VolumeFallsTenfoldEveryThirdOfTheReach)
{
    struct Case { float d; float volume; };
    // 400 is one and a half thirds of 800, so the volume is 10 to the power -1.5, or 0.0316. The
    // tolerance is one percent of the expected value, which keeps it meaningful for 0.001.
    for (const Case& c : {Case{800, 0.001f}, Case{400, 0.0316f}, Case{0, 1.0f}})
        EXPECT_NEAR(distanceVolume(c.d, 800), c.volume, c.volume * 0.01f) << c.d;
    EXPECT_GT(distanceVolume(0, 800), 1) << "a hair above 1 at the ear";
}

TEST(SoundPlacement, PanFollowsThePlaceInTheViewAndStopsAtItsEdges)
{
    struct Case { float x; float pan; };
    // The view runs from 100 to 1124 with its centre at 612, so x 356 gives (356 - 612) / 512 =
    // -0.5.
    for (const Case& c : {Case{100, -1}, Case{40, -1}, Case{612, 0}, Case{1124, 1}, Case{5000, 1},
                          Case{356, -0.5f}})
        EXPECT_FLOAT_EQ(screenPan(c.x, 100, 1024), c.pan) << c.x;
}

TEST(SoundPlacement, CrossFadeSharesTheVolumeBetweenTheTwoSounds)
{
    // Halfway through, 250 / 500 * 0.4 = 0.2; the other sound gets what is left of 0.4.
    const float out = crossFadeOut(250, 500, 0.4f);
    EXPECT_FLOAT_EQ(out, 0.2f);
    EXPECT_FLOAT_EQ(0.4f - out, 0.2f);
    EXPECT_FLOAT_EQ(crossFadeOut(500, 500, 0.4f), 0.4f);
    EXPECT_FLOAT_EQ(crossFadeOut(0, 500, 0.4f), 0);
}
