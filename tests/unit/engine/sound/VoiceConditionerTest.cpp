/*
 * Sends synthetic voices and noise through a VoiceConditioner and checks the pitch and loudness
 * that the Microphone then reads. Samples go as 16-bit values into the conditioner, which is built
 * on the system's mixer; the manual clock is advanced by the same number of frames, and only then
 * is the peak read. The fixture's hear() judges one whole signal with a fresh conditioner, while
 * Hops keeps one conditioner and takes a reading after each hop, to follow changes of note. Two
 * plain tests check the loudness scale and the parsing of the gain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"
#include "game/voice/Microphone.h"
#include "support/AudioSupport.h"

namespace {

// Width in Hz of one spectrum bin, about 2.93: 220 Hz is 75.09 bins and so belongs to bin 75.
constexpr double binWidth = 48000.0 / 16384.0;

int nearestBin(double hz)
{
    return static_cast<int>(std::lround(hz / binWidth));
}

// A microphone behind the conditioning, on the manual clock.
struct VoiceConditionerTest : ::testing::Test {
    audio::System* system = manualSoundSystem();
    Microphone microphone;

    void SetUp() override { microphone.recordStart(0); }
    // Runs even after a failed assertion, so a recording is not left going on the system for the
    // next test.
    void TearDown() override
    {
        microphone.recordStop();
        microphone.stop();
    }

    // Half a second through the conditioning; the reading at its end.
    int hear(const std::vector<float>& signal, float gainDb, float* loudness)
    {
        // New for each call, so nothing the conditioner learned from one signal colours the
        // reading of the next.
        audio::VoiceConditioner conditioner(system->getMixer(), gainDb);
        std::vector<int16_t> pcm(signal.size());
        // Clamped before scaling, since a sample beyond full scale would not fit 16 bits; noise at
        // RMS 0.3 does have such samples.
        std::transform(signal.begin(), signal.end(), pcm.begin(), [](float s) {
            return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        });
        conditioner.hear(pcm.data(), pcm.size());
        // The clock moves by exactly as many frames as were heard, so that recording and reading
        // stay in step.
        system->advance(pcm.size());
        return microphone.findPeak(10, loudness);
    }
};

std::vector<float> noise(std::size_t frames, float rms)
{
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::normal_distribution<float> white(0.0f, rms);
    std::vector<float> out(frames);
    for (float& s : out)
        s = white(random);
    return out;
}

} // namespace

TEST_F(VoiceConditionerTest, AVoiceWithAFaintFundamentalReadsItsFundamentalLoudly)
{
    // Overtones 30 dB over the fundamental, at an ordinary microphone level: the raw signal
    // reads an overtone or nothing; the conditioned one reads the sung note, loud enough for
    // a wave.
    const std::vector<float> faint = {0.0015f, 0.05f, 0.04f, 0.03f, 0.02f};
    // From bin 28 for 82.4 Hz to bin 357 for 1046.5 Hz. At the low end a bin is a large part of a
    // semitone, yet the exact bin is asked for.
    for (double f0 : {82.4, 110.0, 196.0, 440.0, 1046.5}) {
        float loudness = 0;
        EXPECT_EQ(hear(voice(f0, faint, 24000), 0, &loudness), nearestBin(f0)) << f0 << " Hz";
        EXPECT_GT(loudness, 0.1f) << f0 << " Hz";
    }
}

TEST_F(VoiceConditionerTest, NoiseWithoutPitchStaysSilent)
{
    for (float rms : {0.001f, 0.05f, 0.3f}) {
        float loudness = -1;
        hear(noise(24000, rms), 0, &loudness);
        EXPECT_LT(loudness, 0.01f) << "noise at RMS " << rms;
    }
}

TEST_F(VoiceConditionerTest, LouderVoicesAndMoreGainReadLouder)
{
    const std::vector<float> partials = {0.2f, 0.4f, 0.2f};
    struct Case {
        float scale;
        float gainDb;
    };
    // Each case raises either the voice or the gain over the one before. Doubling the scale is
    // about 6 dB, a tenth of the 60 dB that the reading spans, so the margin of 0.05 asks for
    // roughly half of the expected rise.
    const std::vector<Case> louder = {{0.05f, 0}, {0.1f, 0}, {0.2f, 0}, {0.2f, 12}, {0.2f, 24}};
    float last = 0;
    for (const Case& c : louder) {
        std::vector<float> partsScaled;
        for (float p : partials)
            partsScaled.push_back(p * c.scale);
        float loudness = 0;
        EXPECT_EQ(hear(voice(220.0, partsScaled, 24000), c.gainDb, &loudness), nearestBin(220.0));
        EXPECT_GT(loudness, last + 0.05f) << "scale " << c.scale << ", gain " << c.gainDb << " dB";
        last = loudness;
    }
}

// Hop by hop through one conditioner, as the game's frames would read it between hops.
struct Hops {
    audio::System* system;
    Microphone& microphone;
    // Initialised from `system`, which must therefore stay declared above it. It lives as long as
    // the Hops, so the note held so far carries over from hop to hop.
    audio::VoiceConditioner conditioner{system->getMixer(), 0};

    // Returns one bin for each full hop; a remainder shorter than a hop is dropped.
    std::vector<int> read(const std::vector<float>& signal)
    {
        std::vector<int> bins;
        for (std::size_t at = 0; at + audio::VoiceConditioner::hop <= signal.size(); at += audio::VoiceConditioner::hop) {
            std::vector<int16_t> pcm(audio::VoiceConditioner::hop);
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(std::clamp(signal[at + i], -1.0f, 1.0f) * 32767));
            conditioner.hear(pcm.data(), pcm.size());
            system->advance(pcm.size());
            bins.push_back(microphone.findPeak(10));
        }
        return bins;
    }
};

std::vector<float> joined(std::vector<float> first, const std::vector<float>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Adds sample by sample over the length of `a`, so `b` must be at least as long.
std::vector<float> mixed(std::vector<float> a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

// The partials add up to 0.39, so even two such notes together stay under 0.78 and the clamp in
// read() does not distort them.
const std::vector<float> sung = {0.2f, 0.1f, 0.06f, 0.03f};

TEST_F(VoiceConditionerTest, ALegatoStepIsReadWithinAFewHopsWithoutASilentOne)
{
    // From a semitone to an octave, upwards and downwards. Octaves are the hard ones, since the
    // higher note's partials fall on those of the lower.
    const std::vector<std::pair<double, double>> steps = {
        {220, 233.1}, {220, 246.9}, {220, 293.7}, {220, 440}, {440, 220}, {196, 392}};
    for (auto [from, to] : steps) {
        Hops hops{system, microphone};
        const std::vector<int> bins = hops.read(joined(voice(from, sung, 14400), voice(to, sung, 14400)));
        // Follows from the 14400 frames of the first note at 480 frames a hop, and has to change
        // with either. A hop is then 10 ms, and the 8 hops allowed below are 80 ms.
        const std::size_t change = 30;  // hops of the first note
        EXPECT_EQ(bins[change - 1], nearestBin(from)) << from << " -> " << to;
        // The size stands for "not reached": a note that never reads leaves 60 - 30 = 30 hops,
        // which fails the limit of 8.
        std::size_t reached = bins.size();
        for (std::size_t h = change; h < bins.size(); ++h) {
            EXPECT_NE(bins[h], 0) << from << " -> " << to << ", hop " << h - change << " after the change";
            if (reached == bins.size() && bins[h] == nearestBin(to))
                reached = h;
        }
        EXPECT_LE(reached - change, 8u) << from << " -> " << to << ": hops until the new note reads";
        EXPECT_EQ(bins.back(), nearestBin(to)) << from << " -> " << to;
    }
}

TEST_F(VoiceConditionerTest, TwoNotesAtOnceReadOneOfThemNeverANoteBelowBoth)
{
    struct Case {
        double held, joining;
        bool together;  // both from the start, else the second joins the held one
    };
    // 220 and 330 Hz are both multiples of 110 Hz, so their sum repeats 110 times a second and
    // could be mistaken for a note that nobody sings; 261.6 and 392 Hz do nearly the same at about
    // 131 Hz.
    const std::vector<Case> cases = {{220, 330, true}, {220, 277.2, true}, {220, 330, false}, {261.6, 392, false}};
    for (const Case& c : cases) {
        Hops hops{system, microphone};
        const std::vector<float> second = voice(c.joining, sung, 24000);
        const std::vector<float> both = mixed(voice(c.held, sung, 24000), second);
        // In the joining cases the held note sounds alone for 14400 frames before both follow. The
        // check then covers just the last 20 hops, when the reading has had time to settle.
        const std::vector<int> bins =
            hops.read(c.together ? both : joined(voice(c.held, sung, 14400), both));
        // Within a bin: the peak of two notes together is placed a little less exactly.
        for (std::size_t h = bins.size() - 20; h < bins.size(); ++h)
            EXPECT_TRUE(std::abs(bins[h] - nearestBin(c.held)) <= 1 || std::abs(bins[h] - nearestBin(c.joining)) <= 1)
                << c.held << " + " << c.joining << " Hz read bin " << bins[h] << " at hop " << h;
        // Only a note that was there first has a claim to be kept; when both start together either
        // may be read.
        if (!c.together) {
            EXPECT_EQ(bins.back(), nearestBin(c.held)) << "the note held goes on";
        }
    }
}

TEST(VoiceConditionerScale, DecibelsMapOntoTheReadingsRange)
{
    // Linear from -60 dB to 0 dB: -54 gives (60 - 54) / 60 = 0.1 and -30 gives 0.5. Levels outside
    // are held at 0 and 1.
    const std::vector<std::pair<float, float>> cases = {
        {-90.0f, 0.0f}, {-60.0f, 0.0f}, {-54.0f, 0.1f}, {-30.0f, 0.5f}, {0.0f, 1.0f}, {12.0f, 1.0f}};
    for (auto [levelDb, loudness] : cases)
        EXPECT_NEAR(audio::VoiceConditioner::loudness(levelDb), loudness, 1e-5f) << levelDb << " dB";
}

TEST(VoiceConditionerGain, ReadsDecibelsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        float gain;
        bool reported;
    };
    // A gain above 40 is refused and becomes 0, not cut down to 40. Trailing text as in "6dB"
    // spoils the whole value, and "nan" and "inf" are refused although number parsers commonly
    // accept them. A null text means no gain was asked for and is not reported.
    const std::vector<Case> cases = {
        {nullptr, 0, false}, {"", 0, false},     {"6", 6, false},     {"-12.5", -12.5f, false},
        {"40", 40, false},   {"41", 0, true},    {"loud", 0, true},   {"6dB", 0, true},
        {"nan", 0, true},    {"inf", 0, true},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(audio::VoiceConditioner::gainFrom(c.text), c.gain) << (c.text ? c.text : "null");
        const std::string said = ::testing::internal::GetCapturedStdout();
        // The report is recognised by its words on standard output, so rewording the message there
        // breaks this check.
        EXPECT_EQ(said.find("microphone gain") != std::string::npos, c.reported) << (c.text ? c.text : "null") << ": " << said;
    }
}
