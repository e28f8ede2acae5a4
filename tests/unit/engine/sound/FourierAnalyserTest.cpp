/*
 * Plays generated tones on an audio system whose clock the tests advance by hand, and checks the
 * spectrum read from the playing channel. The usual order is to write and start a sound, advance
 * far enough to fill the transform with it, then read 8192 magnitudes into the fixture's array.
 * Besides pure tones, the tests cover a computed tone spectrum set against a measured one, the
 * choice of a stereo side, and channels that no longer play or never did.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sound/audio/FourierAnalyser.h"
#include "engine/sound/audio/System.h"
#include "game/voice/Microphone.h"
#include "support/AudioSupport.h"

namespace {

// About 2.93 Hz. A tone at a whole multiple sits on the centre of a bin, as 150 bins do at about
// 439.45 Hz.
constexpr double binWidth = 48000.0 / 16384.0;

struct FourierAnalyserTest : ::testing::Test {
    audio::System* system = manualSoundSystem();
    // No magnitude is negative, so an array that was never written can't pass for silence.
    std::vector<float> magnitudes = std::vector<float>(8192, -1.0f);

    // Samples of a stereo sound are interleaved, left then right. The caller stops the returned
    // channel when done with it.
    audio::Channel play(const std::vector<float>& samples, int channels, bool loop)
    {
        audio::Sound* sound = nullptr;
        system->createSound(writeWav("spectrum.wav", samples, channels).c_str(),
                            loop ? audio::MODE_LOOP : audio::MODE_NO_LOOP, nullptr, &sound);
        audio::Channel channel;
        system->playSound(audio::FREE_CHANNEL, sound, false, &channel);
        return channel;
    }

    // Among equal magnitudes the lowest bin wins, so an all-zero spectrum gives bin 0.
    int loudestBin() const
    {
        return static_cast<int>(std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin());
    }
};

} // namespace

TEST_F(FourierAnalyserTest, AFullScaleSineAtABinCentreReadsOneAtThatBin)
{
    for (int bin : {20, 150, 1000, 6000}) {
        audio::Channel channel = play(sine(bin * binWidth, 32767.0f / 32768.0f, 48000), 1, false);
        // The transform spans 16384 frames, so 20000 fill it with the tone and leave no silence
        // from before the start.
        system->advance(20000);
        ASSERT_EQ(channel.getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE), audio::OK);
        EXPECT_EQ(loudestBin(), bin);
        EXPECT_NEAR(magnitudes[static_cast<std::size_t>(bin)], 1.0f, 2e-3) << bin;
        // The triangular window's own shape around a pure tone: 4/pi^2 one bin away, 4/(9 pi^2) three away.
        EXPECT_NEAR(magnitudes[static_cast<std::size_t>(bin + 1)], 4 / (M_PI * M_PI), 2e-3) << bin;
        EXPECT_NEAR(magnitudes[static_cast<std::size_t>(bin - 3)], 4 / (9 * M_PI * M_PI), 2e-3) << bin;
        // The spectrum of a triangular window follows the square of sin(x)/x with x = pi d / 2,
        // for a distance of d bins. That is about 0.405 at d = 1, nothing at d = 2 and about 0.045
        // at d = 3.
        EXPECT_LT(magnitudes[static_cast<std::size_t>(bin + 2)], 1e-3) << bin;
        channel.stop();
    }
}

TEST_F(FourierAnalyserTest, AToneSpectrumIsWhatTheTransformGivesForASteadySine)
{
    // The microphone's channel shows its tone this way: the loudness keeps the meaning the
    // transform gave it, a little lower between two bins. Only the main lobe is drawn: the
    // side lobes, 27 dB down, never change the first pronounced peak.
    for (double at : {150.0, 150.25, 150.45, 1000.8, 4000.1}) {
        audio::Channel channel = play(sine(at * binWidth, 0.5f, 48000), 1, true);
        system->advance(20000);
        channel.getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE);
        std::vector<float> tone(8192, -1.0f);
        audio::FourierAnalyser::toneSpectrum(static_cast<float>(at * binWidth), 0.5f, tone.data(), 8192);
        const int bin = static_cast<int>(at);
        for (int k = bin - 1; k <= bin + 2; ++k) {
            // The main lobe reaches just under two bins to either side. For 150.0 this leaves out
            // bin 152, while for 150.25 all four bins from 149 to 152 are compared.
            if (std::fabs(k - at) < 2) {
                EXPECT_NEAR(tone[static_cast<std::size_t>(k)], magnitudes[static_cast<std::size_t>(k)], 3e-3) << at << ", bin " << k;
            }
        }
        EXPECT_EQ(Microphone::findPeak(tone.data(), 10, nullptr), Microphone::findPeak(magnitudes.data(), 10, nullptr)) << at;
        channel.stop();
    }
}

TEST_F(FourierAnalyserTest, ReadsTheSoundBeforeTheCursorWhateverTheVolume)
{
    // Half a second of a low tone, then a high one: the spectrum follows the cursor, not the file.
    std::vector<float> samples = sine(100 * binWidth, 0.5f, 24000);
    const std::vector<float> high = sine(400 * binWidth, 0.5f, 24000);
    samples.insert(samples.end(), high.begin(), high.end());
    audio::Channel channel = play(samples, 1, false);
    // Muted before anything is played, so the readings below can come only from the sound's own
    // samples and not from what is heard.
    channel.setVolume(0);
    system->advance(20000);
    channel.getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE);
    EXPECT_EQ(loudestBin(), 100);
    // The cursor is now at 44000 and the window reaches back to 27616, past the change at 24000,
    // so none of the low tone is left in it.
    system->advance(24000);
    channel.getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE);
    EXPECT_EQ(loudestBin(), 400);
    channel.stop();
}

TEST_F(FourierAnalyserTest, TheOffsetPicksAChannelOfAStereoSound)
{
    std::vector<float> stereo;
    for (float v : sine(200 * binWidth, 0.5f, 24000)) {
        stereo.push_back(v);
        stereo.push_back(0);
    }
    audio::Channel channel = play(stereo, 2, true);
    system->advance(20000);
    channel.getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE);
    EXPECT_NEAR(magnitudes[200], 0.5f, 2e-3);
    channel.getSpectrum(magnitudes.data(), 8192, 1, audio::WINDOW_TRIANGLE);
    // The right side holds nothing but zeros, so any leak from the left would break the exact
    // comparison.
    EXPECT_EQ(*std::max_element(magnitudes.begin(), magnitudes.end()), 0.0f);
    channel.stop();
}

TEST_F(FourierAnalyserTest, AStoppedOrNullChannelReadsSilence)
{
    audio::Channel channel = play(sine(1000, 0.5f, 48000), 1, false);
    system->advance(20000);
    channel.stop();
    // The call fails but still clears the array, so a caller that ignores the result sees silence
    // and not an old spectrum.
    EXPECT_EQ(channel.getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE), audio::ERR_INVALID_HANDLE);
    EXPECT_EQ(*std::max_element(magnitudes.begin(), magnitudes.end()), 0.0f);
    // Without this refill the zeros of the previous read would satisfy the last check by
    // themselves.
    std::fill(magnitudes.begin(), magnitudes.end(), -1.0f);
    EXPECT_EQ(audio::Channel().getSpectrum(magnitudes.data(), 8192, 0, audio::WINDOW_TRIANGLE),
              audio::ERR_INVALID_HANDLE);
    EXPECT_EQ(*std::max_element(magnitudes.begin(), magnitudes.end()), 0.0f);
}
