/*
 * Feeds synthetic tones through a mixer that moves only when told to, and checks which frequency
 * bin the microphone reports as the sung note. The fixture starts recording before each test; its
 * helper then records samples and advances playback by the same count, so every reading is
 * repeatable without a sound card. One test puts a WAV capture in place of the helper and steps it
 * together with the mixer. The peak rules are checked apart from any audio, on hand-made spectra
 * passed to the static search.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/System.h"
#include "game/voice/Microphone.h"
#include "support/AudioSupport.h"

namespace {

// Hertz per bin, about 2.93: a sample rate of 48000 over a transform of 16384 samples.
constexpr double binWidth = 48000.0 / 16384.0;

// Rounds to the closest bin: 440 Hz / 2.93 = 150.19, so bin 150.
int nearestBin(double hz)
{
    return static_cast<int>(std::lround(hz / binWidth));
}

std::vector<int16_t> pcm16(const std::vector<float>& signal)
{
    std::vector<int16_t> out(signal.size());
    std::transform(signal.begin(), signal.end(), out.begin(), [](float s) {
        // The clamp comes before the cast because 1.0 scales to 32768, one more than int16_t
        // holds; it becomes 32767.
        return static_cast<int16_t>(std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
    });
    return out;
}

struct MicrophoneTest : ::testing::Test {
    // Declared before the microphone, so the sound system is obtained before the microphone is
    // constructed.
    audio::System* system = manualSoundSystem();
    Microphone microphone;

    void SetUp() override { microphone.recordStart(0); }
    // Two separate steps: recordStop ends the input but leaves the last sound readable, and stop
    // makes the buffer read as silence.
    void TearDown() override
    {
        microphone.recordStop();
        microphone.stop();
    }

    // What the sound card would do: the samples arrive, and the buffer plays on as long.
    void sing(const std::vector<float>& signal)
    {
        const std::vector<int16_t> samples = pcm16(signal);
        // Recording comes first, then playback moves on by the same number of samples, so the two
        // positions keep pace.
        system->getMixer().record(samples.data(), samples.size());
        system->advance(samples.size());
    }
};

} // namespace

TEST_F(MicrophoneTest, SinesAndVoicesGiveTheBinOfTheirFundamental)
{
    // The voices' second overtone is louder than the fundamental: the first peak still wins.
    const std::vector<std::vector<float>> timbres = {{0.5f}, {0.3f, 0.6f, 0.4f, 0.2f}, {0.05f, 0.5f, 0.2f}};
    for (const std::vector<float>& partials : timbres) {
        // At 110 Hz the fundamental is bin 38 and the next partial lies near bin 75, far outside
        // the lookahead of 10. That is why the weak 0.05 fundamental still wins over the 0.5
        // partial above it.
        for (double f0 : {110.0, 196.0, 261.6, 440.0, 880.0}) {
            sing(voice(f0, partials, 24000));
            float loudness = 0;
            EXPECT_EQ(microphone.findPeak(10, &loudness), nearestBin(f0)) << f0 << " Hz, " << partials.size() << " partials";
            // The bound is loose because these pitches fall between bin centres, where a sine
            // reads lower than its amplitude: 0.5 has to give more than 0.3.
            EXPECT_GT(loudness, 0.6f * partials[0]) << f0;
        }
    }
}

TEST_F(MicrophoneTest, AFullScaleSineAtABinCentreReadsOne)
{
    // Bin 150 is centred on 439.45 Hz. The amplitude of 32767/32768 is the largest that pcm16
    // converts without clipping.
    sing(sine(150 * binWidth, 32767.0f / 32768.0f, 24000));
    float loudness = 0;
    EXPECT_EQ(microphone.findPeak(10, &loudness), 150);
    EXPECT_NEAR(loudness, 1.0f, 2e-3);
}

TEST_F(MicrophoneTest, SilenceGivesBinZero)
{
    sing(std::vector<float>(24000, 0.0f));
    // Starts at an impossible value, so the check for 0 also shows that findPeak wrote the result.
    float loudness = -1;
    EXPECT_EQ(microphone.findPeak(10, &loudness), 0);
    EXPECT_EQ(loudness, 0.0f);
}

TEST_F(MicrophoneTest, TheBufferLoopsAndHearsOnlyWhileRecording)
{
    // Three seconds through a one-second buffer: the last notes are what is heard.
    sing(sine(300, 0.5f, 96000));
    sing(sine(600, 0.5f, 48000));
    EXPECT_EQ(microphone.findPeak(10), nearestBin(600));
    microphone.recordStop();
    // Playback still advances half a second here, but the new note is not taken in, and the loop
    // goes on giving the old one.
    sing(sine(900, 0.5f, 24000));
    EXPECT_EQ(microphone.findPeak(10), nearestBin(600)) << "nothing recorded after recordStop";
    microphone.stop();
    EXPECT_EQ(microphone.findPeak(10), 0) << "a stopped buffer reads as silence";
    microphone.recordStart(0);
    sing(sine(900, 0.5f, 24000));
    EXPECT_EQ(microphone.findPeak(10), nearestBin(900)) << "and it starts again";
}

TEST_F(MicrophoneTest, AWavFileIsHeardInRealTimeAtItsOwnRate)
{
    // Half a second of silence, then a note, at 44.1 kHz: resampled to the mixer's rate.
    std::vector<float> file(22050, 0.0f);
    const std::vector<float> note = sine(523.25, 0.5f, 44100, 44100);
    file.insert(file.end(), note.begin(), note.end());
    std::unique_ptr<audio::Capture> singer =
        audio::openWavCapture(system->getMixer(), writeWav("singer.wav", file, 1, 44100), false, 0);
    ASSERT_TRUE(singer);
    singer->start();
    // The file delivers its samples before the mixer moves, the same order as in sing.
    auto advance = [&](std::size_t frames) {
        singer->advance(frames);
        system->advance(frames);
    };
    // 24000 frames at 48 kHz are half a second, just the length of the silence (22050 samples at
    // 44.1 kHz).
    advance(24000);
    EXPECT_EQ(microphone.findPeak(10), 0);
    advance(24000);
    EXPECT_EQ(microphone.findPeak(10), nearestBin(523.25));
    // Half of the one-second note is left, so these 48000 frames play it out and end with 24000
    // frames of silence.
    advance(48000);
    EXPECT_EQ(microphone.findPeak(10), 0) << "after the file, silence";
}

TEST(MicrophoneFile, AnUnreadableWavSaysSoAndGivesNoSinger)
{
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(audio::openWavCapture(manualSoundSystem()->getMixer(), "/no/such/voice.wav", false, 0));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("/no/such/voice.wav"), std::string::npos);
}

TEST(MicrophoneClass, KeepsTheNameOfItsBase)
{
    Microphone microphone;
    EXPECT_EQ(microphone.getClassName(), "Sound");
    EXPECT_EQ(microphone.getVolume(), 0.0f);
    EXPECT_EQ(microphone.findPeak(10), 0) << "never started: silence";
}

namespace {

struct PeakCase {
    const char* what;
    std::vector<std::pair<int, float>> bins; // non-zero magnitudes; all others are 0
    // A larger peak replaces the candidate only if it is fewer than this many bins further on.
    int lookahead;
    int bin;
    float magnitude;
};

} // namespace

TEST(FindPeak, FollowsTheFirstPronouncedPeakRules)
{
    // In the restart case, 40 gives way to 45 (5 bins on) and 45 to 54 (9 on), but 64 is 10 bins
    // past 54 and is not reached, although it is the loudest.
    const std::vector<PeakCase> cases = {
        {"silence", {}, 10, 0, 0},
        {"everything at or below 0.01", {{5, 0.01f}, {40, 0.005f}}, 10, 0, 0},
        {"a lone peak", {{40, 0.3f}}, 10, 40, 0.3f},
        {"a larger peak within 9 bins wins", {{40, 0.2f}, {49, 0.5f}}, 10, 49, 0.5f},
        {"a larger peak 10 bins on comes too late", {{40, 0.2f}, {50, 0.5f}}, 10, 40, 0.2f},
        {"it restarts the count", {{40, 0.2f}, {45, 0.3f}, {54, 0.4f}, {64, 0.9f}}, 10, 54, 0.4f},
        {"lookahead 0 takes the first bin above 0.01", {{40, 0.2f}, {41, 0.5f}}, 0, 40, 0.2f},
        {"lookahead 1 too", {{40, 0.2f}, {41, 0.5f}}, 1, 40, 0.2f},
        {"lookahead 2 looks one bin on", {{40, 0.2f}, {41, 0.5f}}, 2, 41, 0.5f},
        {"a negative lookahead gives bin 0", {{0, 0.7f}, {40, 0.9f}}, -1, 0, 0.7f},
        {"bin 0 cannot be a candidate", {{0, 0.7f}, {40, 0.5f}}, 10, 0, 0.7f},
        {"something louder than bin 0 can", {{0, 0.7f}, {40, 0.8f}}, 10, 40, 0.8f},
        {"of two equal peaks the lower stays", {{40, 0.5f}, {45, 0.5f}}, 10, 40, 0.5f},
        {"the last bin", {{8191, 0.5f}}, 10, 8191, 0.5f},
    };
    for (const PeakCase& c : cases) {
        std::vector<float> spectrum(Microphone::spectrumSize, 0.0f);
        for (auto [bin, magnitude] : c.bins)
            spectrum[static_cast<std::size_t>(bin)] = magnitude;
        float magnitude = -1;
        EXPECT_EQ(Microphone::findPeak(spectrum.data(), c.lookahead, &magnitude), c.bin) << c.what;
        // Exact comparison works because the expected magnitude is the very value put into the
        // spectrum.
        EXPECT_EQ(magnitude, c.magnitude) << c.what;
        // The loudness pointer is optional: with null the bin must come out the same.
        EXPECT_EQ(Microphone::findPeak(spectrum.data(), c.lookahead, nullptr), c.bin) << c.what;
    }
}
