#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "engine/sound/audio/EchoCanceller.h"
#include "engine/sound/audio/EchoDelay.h"
#include "engine/sound/audio/EchoReference.h"
#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"
#include "game/voice/Microphone.h"
#include "support/AudioSupport.h"

namespace {

constexpr int rate = 48000;
constexpr std::size_t frame = rate / 30;
// A frame mixed is heard an output buffer later at the earliest.
constexpr std::size_t outputBuffer = rate * 64 / 1000;

std::vector<int16_t> shorts(const std::vector<float>& x)
{
    std::vector<int16_t> out(x.size());
    std::transform(x.begin(), x.end(), out.begin(), [](float s) {
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    });
    return out;
}

// A tune of held notes, as the essences sing, over the sea's wash: pitched, so that heard back
// it would read as a voice.
std::vector<float> tune(double seconds)
{
    const double notes[] = {196.0, 262.0, 330.0, 247.0, 392.0, 294.0};
    std::vector<float> out;
    for (std::size_t k = 0; out.size() < std::size_t(seconds * rate); ++k) {
        const std::vector<float> note = voice(notes[k % 6], {0.2f, 0.1f, 0.05f}, rate / 2);
        out.insert(out.end(), note.begin(), note.end());
    }
    out.resize(std::size_t(seconds * rate));
    std::mt19937 random(3);
    std::normal_distribution<float> sea(0.0f, 0.1f);
    for (float& s : out)
        s += sea(random);
    return out;
}

// The speakers beside the microphone: the played sound `delayMs` late, 10 dB down, and a
// reflection off a wall 6 ms after it. It ends before the played sound does (the speakers
// keep playing while the microphone listens).
std::vector<float> room(const std::vector<float>& played, double delayMs)
{
    const std::size_t direct = std::size_t(delayMs * rate / 1000), wall = direct + rate * 6 / 1000;
    std::vector<float> heard(played.size() - rate / 2, 0.0f);
    for (std::size_t i = 0; i < heard.size(); ++i)
        heard[i] = (i >= direct ? 0.316f * played[i - direct] : 0.0f) + (i >= wall ? 0.1f * played[i - wall] : 0.0f);
    return heard;
}

// A microphone behind the canceller and the conditioning, on the manual clock; the reference
// gets what the speakers play an output buffer ahead of what the microphone hears, as the
// mixer gives it.
struct Listener {
    audio::System* system = manualSoundSystem();
    Microphone microphone;
    audio::VoiceConditioner conditioner{system->getMixer(), 0};
    std::unique_ptr<audio::EchoReference> reference = std::make_unique<audio::EchoReference>();
    audio::EchoCanceller canceller{*reference, conditioner};

    Listener() { microphone.recordStart(0); }
    ~Listener()
    {
        microphone.recordStop();
        microphone.stop();
    }

    // The loudest reading of each frame from `from` seconds on (and the last frame's bin, or
    // every frame's from then on).
    float loudestFrom(const std::vector<float>& played, const std::vector<float>& heard, double from, bool cancelled,
                      int* bin = nullptr, std::vector<int>* bins = nullptr)
    {
        const std::vector<int16_t> pcm = shorts(heard);
        std::vector<float> stereo;
        std::size_t given = 0;
        float loudest = 0;
        for (std::size_t at = 0; at + frame <= pcm.size(); at += frame) {
            const std::size_t until = std::min(played.size(), at + frame + outputBuffer);
            stereo.clear();
            for (; given < until; ++given)
                stereo.insert(stereo.end(), {played[given], played[given]});
            reference->play(stereo.data(), stereo.size() / 2);
            if (cancelled)
                canceller.hear(pcm.data() + at, frame);
            else
                conditioner.hear(pcm.data() + at, frame);
            system->advance(frame);
            float loudness = 0;
            const int peak = microphone.findPeak(10, &loudness);
            if (bin)
                *bin = peak;
            if (double(at) / rate < from)
                continue;
            loudest = std::max(loudest, loudness);
            if (bins)
                bins->push_back(peak);
        }
        return loudest;
    }
};

} // namespace

// Heard plainly, the game's tune raises waves; through the canceller, once it has found the
// delay and learnt the way, it raises none, however late the speakers are heard. Pure notes over
// a faint sea teach the filter slowly (the game's own sound, richer, is learnt in two seconds
// in the corpus test): eight seconds here.
TEST(EchoCanceller, TheGameHeardBackRaisesNoWaveOnceLearnt)
{
    const std::vector<float> played = tune(12);
    for (double delayMs : {0.0, 100.0, 200.0}) {
        SCOPED_TRACE(delayMs);
        EXPECT_GT(Listener().loudestFrom(played, room(played, delayMs), 3, false), 0.3f);
        EXPECT_LT(Listener().loudestFrom(played, room(played, delayMs), 8, true), 0.1f);
    }
}

// One pure note held on and on gives the delay nothing to find (every period matches as well
// as the next): the long filter alone must take it out, heard back as loud as it was played.
TEST(EchoCanceller, APureHeldNoteHeardBackRaisesNoWave)
{
    std::vector<float> played(std::size_t(10 * rate));
    for (std::size_t i = 0; i < played.size(); ++i)
        played[i] = 0.5f * float(std::sin(2 * M_PI * 660.0 * double(i) / rate));
    std::vector<float> heard(played.size() - rate / 2, 0.0f);
    const std::size_t late = rate * 150 / 1000;
    std::copy(played.begin(), played.begin() + long(heard.size() - late), heard.begin() + long(late));
    EXPECT_GT(Listener().loudestFrom(played, heard, 2, false), 0.3f);
    EXPECT_LT(Listener().loudestFrom(played, heard, 4, true), 0.1f);
}

// Speakers on a clock of their own: the game's tune is heard back 60 ms late, 10 dB down, and
// 100 parts per million slow, so that its delay grows by 5 frames a second (two devices'
// clocks differ that much; a sound server's resampler makes it so). Once learnt it raises no
// wave while the delay slides and the filters follow it.
TEST(EchoCanceller, TheGameHeardThroughADriftingClockRaisesNoWave)
{
    const std::vector<float> played = tune(12);
    std::vector<float> heard(played.size() - rate / 2, 0.0f);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const double t = double(i) * (1 - 100e-6) - 0.06 * rate;
        if (t < 0)
            continue;
        const std::size_t at = std::size_t(t);
        const float part = float(t - double(at));
        heard[i] = 0.316f * ((1 - part) * played[at] + part * played[at + 1]);
    }
    EXPECT_GT(Listener().loudestFrom(played, heard, 3, false), 0.3f);
    EXPECT_LT(Listener().loudestFrom(played, heard, 4, true), 0.1f);
}

// The singer's note comes through the canceller over the game's tune: the echo is taken out,
// not the voice. (How much of the game's own sound it takes out is measured on every level in
// the corpus test.)
TEST(EchoCanceller, AVoiceOverTheEchoStillReadsItsNote)
{
    const std::vector<float> played = tune(4);
    std::vector<float> heard = room(played, 0);
    const std::vector<float> sung = voice(440.0, {0.04f, 0.02f, 0.01f}, rate);
    std::transform(sung.begin(), sung.end(), heard.end() - long(sung.size()), heard.end() - long(sung.size()),
                   std::plus<float>());
    int bin = 0;
    const float loudest = Listener().loudestFrom(played, heard, 2.6, true, &bin);
    EXPECT_EQ(bin, static_cast<int>(std::lround(440.0 * 16384 / rate)));
    EXPECT_GT(loudest, 0.3f);
}

// Headphones: the game plays loud but the microphone never hears it, so the reference has
// nothing to do with what is heard. A voice, low with strong overtones as a choir's low note
// or higher, reads the same note and loudness as with no canceller at all.
TEST(EchoCanceller, AVoiceReadsAsAloneWhenTheGameIsNotHeardBack)
{
    const std::vector<float> played = tune(8);
    for (double hz : {98.0, 220.0, 440.0}) {
        SCOPED_TRACE(hz);
        std::vector<float> heard(played.size() - rate / 2, 0.0f);
        const std::vector<float> sung = voice(hz, {0.003f, 0.01f, 0.01f, 0.006f, 0.006f}, heard.size() - 2 * rate);
        std::copy(sung.begin(), sung.end(), heard.begin() + 2 * rate);
        std::vector<int> aloneBins, cancelledBins;
        const float alone = Listener().loudestFrom(played, heard, 3, false, nullptr, &aloneBins);
        const float cancelled = Listener().loudestFrom(played, heard, 3, true, nullptr, &cancelledBins);
        const long same = std::inner_product(aloneBins.begin(), aloneBins.end(), cancelledBins.begin(), 0L,
                                             std::plus<long>(), [](int a, int b) { return long(a == b); });
        EXPECT_GE(double(same), 0.95 * double(aloneBins.size())) << "frames reading the note read alone";
        EXPECT_NEAR(cancelled, alone, 0.03f);
    }
}

// The lag of the game's sound in what the microphone hears, found within a millisecond from
// the reference as the canceller reads it, and little more than a second after the sound
// starts (the canceller's filter must learn it before anyone sings); none is claimed from
// silence.
TEST(EchoDelay, FindsHowLateTheSpeakersAreHeard)
{
    const std::vector<float> played = tune(3);
    const std::vector<float> nothing(played.size(), 0.0f);
    struct Case {
        double delayMs;
        const std::vector<float>* heard;
        long expected;
    };
    const std::vector<float> soon = room(played, 0), late = room(played, 100), latest = room(played, 200);
    for (const Case& c : {Case{0, &soon, 0}, Case{100, &late, 4800}, Case{200, &latest, 9600}, Case{0, &nothing, -1}}) {
        audio::EchoDelay delay;
        const std::vector<int16_t> pcm = shorts(*c.heard);
        double knownAfter = -1;
        for (std::size_t at = 0; at + 480 <= pcm.size(); at += 480) {
            delay.listen(pcm.data() + at, played.data() + at, 480);
            if (knownAfter < 0 && delay.isKnown())
                knownAfter = double(at + 480) / rate;
        }
        if (c.expected < 0) {
            EXPECT_FALSE(delay.isKnown()) << "silence";
            EXPECT_EQ(delay.getLag(), 0u) << "silence";
        } else {
            EXPECT_NEAR(double(delay.getLag()), double(c.expected), 48.0) << c.delayMs << " ms";
            EXPECT_GT(knownAfter, 0.0) << c.delayMs << " ms";
            EXPECT_LE(knownAfter, 1.2) << c.delayMs << " ms";
        }
    }
}

TEST(EchoReference, ReadsWhatWasPlayedInStepAndFindsItsPlaceAgainAfterASlip)
{
    constexpr std::size_t hop = 480;
    constexpr std::size_t margin = audio::EchoReference::margin;
    audio::EchoReference reference;
    std::vector<float> mono(hop);
    EXPECT_FALSE(reference.take(mono.data(), hop)) << "the first read finds its place";
    EXPECT_TRUE(std::all_of(mono.begin(), mono.end(), [](float s) { return s == 0; })) << "nothing played reads silence";

    // Frame i plays (i, -i / 2) on its two sides: it reads back as the mean, i / 4.
    std::size_t played = 0;
    auto play = [&](std::size_t count) {
        std::vector<float> stereo;
        for (std::size_t i = played; i < played + count; ++i)
            stereo.insert(stereo.end(), {float(i), -float(i) / 2});
        reference.play(stereo.data(), count);
        played += count;
    };
    // The game played long before the microphone listened: the reader starts a margin behind.
    play(20000);
    EXPECT_FALSE(reference.take(mono.data(), hop));
    EXPECT_EQ(mono[0], float(20000 - margin - hop) / 4);
    for (int block = 1; block <= 20; ++block) {
        play(hop);
        ASSERT_TRUE(reference.take(mono.data(), hop)) << block;
        for (std::size_t i = 0; i < hop; ++i)
            ASSERT_EQ(mono[i], float(20000 - margin - hop + block * hop + i) / 4) << "one frame after the other";
    }
    struct Slip {
        const char* what;
        std::size_t playedMeanwhile;
        int reads;
    };
    for (const Slip& slip : {Slip{"the speakers stalled", 0, 5}, Slip{"the microphone stalled", 48000, 1}}) {
        play(slip.playedMeanwhile);
        bool inStep = true;
        for (int r = 0; r < slip.reads; ++r)
            inStep = reference.take(mono.data(), hop) && inStep;
        EXPECT_FALSE(inStep) << slip.what;
        EXPECT_EQ(mono[0], float(played - margin - hop) / 4) << slip.what << ": a margin behind the newest frame";
    }
}
