#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sound/PitchedSound.h"
#include "engine/sound/audio/Limiter.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/Sound.h"
#include "engine/sound/audio/System.h"
#include "support/AudioSupport.h"

namespace {

float loudest(const std::vector<float>& stereo)
{
    float m = 0;
    for (float v : stereo)
        m = std::max(m, std::fabs(v));
    return m;
}

// Stereo frames of a sine at `amplitude`, the right side at half of the left.
std::vector<float> stereoSine(float amplitude, std::size_t frames)
{
    std::vector<float> out(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 440 * i / 48000.0));
        out[2 * i + 1] = out[2 * i] / 2;
    }
    return out;
}

} // namespace

TEST(LimiterTest, BelowTheCeilingTheMixPassesUntouched)
{
    audio::Limiter limiter(48000);
    const std::vector<float> quiet = stereoSine(0.85f, 4800);
    std::vector<float> out = quiet;
    limiter.process(out.data(), 4800);
    EXPECT_EQ(out, quiet);
}

TEST(LimiterTest, ABurstIsTurnedDownAsAWholeAndTheGainComesBack)
{
    struct Case { float amplitude; };
    for (const Case c : {Case{1.0f}, Case{4.0f}, Case{40.0f}}) {
        audio::Limiter limiter(48000);
        std::vector<float> burst = stereoSine(c.amplitude, 4800);
        const std::vector<float> before = burst;
        limiter.process(burst.data(), 4800);
        EXPECT_LE(loudest(burst), audio::Limiter::ceiling + 1e-6f) << c.amplitude;
        EXPECT_GT(loudest(burst), 0.99f * audio::Limiter::ceiling) << c.amplitude << ": no louder turn-down than needed";
        // Both sides are scaled alike: the balance of the mix is kept, not its peaks cut.
        for (std::size_t i = 0; i < burst.size(); i += 2)
            ASSERT_FLOAT_EQ(burst[i + 1], burst[i] / 2) << c.amplitude << " frame " << i / 2;
        // Once the burst is over the gain comes back smoothly, and wholly within three seconds.
        std::vector<float> after = stereoSine(0.5f, 144000);
        const std::vector<float> plain = after;
        limiter.process(after.data(), 12000);
        const float quarter = limiter.getGain();
        EXPECT_GT(quarter, 0.5f) << c.amplitude << ": most of the way back after a quarter second";
        EXPECT_LT(quarter, 1.0f) << c.amplitude;
        limiter.process(after.data() + 24000, 132000);
        EXPECT_EQ(limiter.getGain(), 1.0f) << c.amplitude;
        EXPECT_TRUE(std::equal(after.end() - 4800, after.end(), plain.end() - 4800)) << c.amplitude;
    }
}

TEST(LimiterTest, BrokenSamplesAreSilenced)
{
    audio::Limiter limiter(48000);
    std::vector<float> frames = {0.25f, 0.25f, NAN, 0.1f, 0.1f, INFINITY, -INFINITY, 0.2f, 0.3f, 0.3f};
    limiter.process(frames.data(), 5);
    const std::vector<float> expected = {0.25f, 0.25f, 0, 0, 0, 0, 0, 0, 0.3f, 0.3f};
    EXPECT_EQ(frames, expected);
}

// The game's own mixer: any number of loud sounds together never go past the ceiling.
TEST(LimiterTest, TheMixerNeverClips)
{
    audio::System* system = manualSoundSystem();
    const std::string path = writeWav("loud.wav", sine(300, 0.9f, 9600));
    std::vector<std::unique_ptr<PitchedSound>> sounds;
    for (int i = 0; i < 12; ++i) {
        sounds.push_back(std::make_unique<PitchedSound>(path, false));
        sounds.back()->play();
    }
    std::vector<float> out(2 * 4800);
    system->advance(4800, out.data());
    EXPECT_LE(loudest(out), audio::Limiter::ceiling + 1e-6f);
    EXPECT_GT(loudest(out), 0.8f) << "still loud, only not clipping";
    for (auto& s : sounds)
        s->stop();
    system->advance(144000, nullptr); // the gain back at 1 for the next test
}

// The output gain comes before the limiter: quiet sounds are raised by it exactly, and a
// loud one raised past the ceiling is held there.
TEST(LimiterTest, TheOutputGainRaisesTheMixUpToTheCeiling)
{
    struct Case { float amplitude; float gain; float expected; };
    for (const Case c : {Case{0.1f, 4, 0.4f}, Case{0.1f, 1, 0.1f}, Case{0.5f, 4, audio::Limiter::ceiling}}) {
        audio::Sound tone(sine(300, c.amplitude, 4800), 1, 48000, false);
        audio::Mixer mixer;
        mixer.setVoiceCount(1);
        mixer.setOutputGain(c.gain);
        int index = 0;
        uint32_t generation = 0;
        mixer.start(&tone, false, &index, &generation);
        std::vector<float> out(2 * 4800);
        mixer.mix(out.data(), 4800);
        EXPECT_NEAR(loudest(out), c.expected, 2e-3) << c.amplitude << " times " << c.gain;
    }
}
