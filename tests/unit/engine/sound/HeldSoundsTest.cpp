/*
 * Plays sounds on a manually clocked sound system, mixes 2400 frames at a time and judges by the
 * loudest sample which sounds a hold silences and what the resume brings back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/sound/PitchedSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/audio/System.h"
#include "support/AudioSupport.h"

namespace {

// Advancing is what does the mixing, so each call also moves the playing sounds on by `frames`;
// the buffer takes two floats a frame, left and right.
float peakOf(audio::System* system, std::size_t frames)
{
    std::vector<float> out(2 * frames);
    system->advance(frames, out.data());
    float m = 0;
    for (float v : out)
        m = std::max(m, std::fabs(v));
    return m;
}

} // namespace

// A pause holds what plays, where it is, and nothing started afterwards; the resume lets the
// held sounds go on.
TEST(HeldSoundsTest, HoldAllSilencesWhatPlaysUntilResumeHeld)
{
    audio::System* system = manualSoundSystem();
    const std::string path = writeWav("held.wav", sine(1000, 0.5f, 48000));
    PitchedSound looping(path, true);
    looping.play();
    EXPECT_NEAR(peakOf(system, 2400), 0.5f, 0.02f);
    Sound::holdAll();
    EXPECT_EQ(peakOf(system, 2400), 0) << "held";
    PitchedSound page(path, false);
    page.play();
    EXPECT_NEAR(peakOf(system, 2400), 0.5f, 0.02f) << "a sound played during the pause is heard";
    page.stop();
    // Exact silence here shows the looping sound is still held, so the next peak comes from the
    // resume.
    EXPECT_EQ(peakOf(system, 2400), 0);
    Sound::resumeHeld();
    EXPECT_NEAR(peakOf(system, 2400), 0.5f, 0.02f) << "the held sound goes on";
    Sound::resumeHeld();
    EXPECT_NEAR(peakOf(system, 2400), 0.5f, 0.02f) << "a second resume changes nothing";
}
