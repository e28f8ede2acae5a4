#include "engine/sound/audio/VoiceConditioner.h"

// The trackers' own entry points (aubio calls them "unstable"; they are unchanged since 0.4):
// through them the second tracker runs only on the hops that need it.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/Console.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/SoundingNotes.h"

namespace audio {

namespace {

constexpr double pi = 3.14159265358979323846;
// The trackers listen at half the mixer's rate: the highest sung fundamentals stay far below
// its 12 kHz, and half the samples cost half the time.
constexpr unsigned decimation = 2;
constexpr unsigned trackRate = Mixer::sampleRate / decimation;
constexpr unsigned trackHop = VoiceConditioner::hop / decimation;
static_assert(VoiceConditioner::hop * 1000 <= 10 * Mixer::sampleRate, "the voice is held back at most 10 ms");
// Below the lowest sung note (about 80 Hz) lie only rumble and handling noise.
constexpr double highPassHz = 55.0;
// Keeps hiss above the voice's strong overtones out, and what would fold over when only every
// other sample is kept.
constexpr double lowPassHz = 4000.0;
constexpr float lowestHz = 60.0f;
constexpr float highestHz = 2000.0f;
// How sure plain YIN must be (one minus its periodicity error) to be taken at its word.
constexpr float sureEnough = 0.7f;

// YIN takes the first period that repeats well enough, which for a voice whose odd
// harmonics are faint is half the sung one, an octave up; the period twice as long is the
// note when the window repeats after it this much better. A period after which the window
// repeats all but exactly is the note whatever its double does.
constexpr float octaveBelow = 0.5f;
constexpr float repeatsWell = 0.05f;

// A pitch of which the window holds less than this (see SoundingNotes::share) is not sung; a
// faint fundamental under loud overtones holds some ten times as much.
constexpr float unsung = 0.01f;
constexpr float stillSounding = 0.03f;
constexpr float aboveTheFloor = 3.0f;
const float belowTheNote = std::pow(2.0f, -0.5f);

// 43 ms: two periods of the lowest note.
constexpr unsigned trackWindow = 1024;
// A new note: two hops in a row on one pitch (within a semitone), both sure; three when one
// of them is not. Where a tracker slips from the note held, for a hop or three, while that
// note still sounds, a change must last more.
constexpr std::size_t slipHops = 4;
// A choir's low note can fade its fundamental for a tenth of a second while its overtones go
// on, and the trackers then read an overtone (the fifth, or half of it) for a few hops. From a
// note sung steadily (this many sure hops, and not fading) a leap of more than an octave up
// must last VoiceConditioner::leapHops, and the note holds through such readings this many
// hops: a singer rarely leaps that far legato, and a calibration that took the overtone would
// be wrong for good.
constexpr int steadyHops = 10;
constexpr int leapHoldHops = 24;
const float beyondAnOctave = std::pow(2.0f, 13.0f / 12);
// A note 18 dB under its loudest is ending: what follows is a new note, not a slip.
constexpr float fading = 0.3f;
// Within a note the pitch is followed smoothly, in steps of this share of the way per hop
// (about 80 ms to close most of a change): a singer's vibrato of half a semitone and more
// leaves the aim still, while a new note, further away, is taken at once.
constexpr float follow = 0.12f;
constexpr float sameNoteSemitones = 0.75f;

// While the voice goes on undecided (a legato change of note, a rough patch), the note before
// holds as long as it still sounds, and this many hops more; longer, and what is heard is no
// note.
constexpr int holdHops = 8;

// Denormal numbers (a filter's tail dying away in silence) cost a hundred times a normal one
// on x86: the capture's work treats them as zero, and gives the thread its own mode back.
class FlushDenormals {
public:
#if defined(__SSE2__)
    FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | flushToZero | denormalsAreZero); }
    ~FlushDenormals() { _mm_setcsr(saved); }

private:
    static constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040;
    unsigned saved;
#endif
};

// A second-order Butterworth section (bilinear transform), run in double precision. aubio's
// biquad goes through its filter of any order, which took a quarter of a frame's analysis
// budget for these two sections; the same sums written out cost a tenth of that.
class Butterworth {
public:
    Butterworth(double hz, bool highPass)
    {
        const double k = std::tan(pi * hz / Mixer::sampleRate);
        const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
        b0 = highPass ? norm : k * k * norm;
        b1 = highPass ? -2.0 * b0 : 2.0 * b0;
        a1 = 2.0 * (k * k - 1.0) * norm;
        a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
    }
    // Transposed direct form II.
    float operator()(float x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b0 * x - a2 * y;
        return static_cast<float>(y);
    }

private:
    double b0, b1, a1, a2;  // b2 is b0 in both forms
    double z1 = 0, z2 = 0;
};

float semitones(float a, float b)
{
    return std::fabs(12.0f * std::log2(a / b));
}

// Whether a tracker slipping from `held` would read `hz`: a half, a third or a quarter of it
// (a period that repeats as well taken two, three or four times), or three or four times it.
// Twice it is left to the check of the period below (see pitchOfWindow).
bool slipFrom(float held, float hz)
{
    for (float ratio : {0.25f, 1.0f / 3, 0.5f, 3.0f, 4.0f})
        if (semitones(hz, held * ratio) <= 1.0f)
            return true;
    return false;
}

bool leapAbove(float held, float hz)
{
    return hz > held * beyondAnOctave;
}

} // namespace

// The library's objects, kept out of the header.
struct VoiceConditioner::Tracker {
    using Estimate = VoiceConditioner::Estimate;
    Butterworth highPass{highPassHz, true};
    Butterworth lowPass{lowPassHz, false};
    aubio_pitchyinfast_t* exact = new_aubio_pitchyinfast(trackWindow);
    aubio_pitchyinfft_t* robust = new_aubio_pitchyinfft(trackRate, trackWindow);
    fvec_t* hop = new_fvec(VoiceConditioner::hop);
    fvec_t* window = new_fvec(trackWindow);  // the last 43 ms at the trackers' rate
    fvec_t* result = new_fvec(1);
    SoundingNotes sounding{trackWindow, float(trackRate)};

    ~Tracker()
    {
        del_fvec(result);
        del_fvec(window);
        del_fvec(hop);
        del_aubio_pitchyinfft(robust);
        del_aubio_pitchyinfast(exact);
    }

    // Slides the filtered hop, every other sample, into the window.
    void slide()
    {
        std::copy(window->data + trackHop, window->data + trackWindow, window->data);
        for (std::size_t i = 0; i < trackHop; ++i)
            window->data[trackWindow - trackHop + i] = hop->data[i * decimation];
    }

    // Plain YIN is the more exact, and holds a faint fundamental under loud overtones, when it
    // is sure of itself; in heavy noise the spectral YIN slips an octave less often, so it is
    // asked only then.
    Estimate pitchOfWindow(float held)
    {
        aubio_pitchyinfast_do(exact, window, result);
        const bool sure = aubio_pitchyinfast_get_confidence(exact) >= sureEnough;
        if (!sure)
            aubio_pitchyinfft_do(robust, window, result);
        // Both answer a period in samples; none found is 0.
        const float period = wholePeriod(result->data[0]);
        Estimate estimate{period > 0 ? trackRate / period : 0.0f, sure && period > 0, false};
        // Only a change of note asks whether the note held goes on: a held note costs nothing more.
        const bool change = held > 0 && !(estimate.hz > 0 && semitones(estimate.hz, held) <= 1.0f);
        estimate.heldSounds = change && stillSounds(held);
        estimate.hz = sungPitch(estimate, held);
        return estimate;
    }

    // Whether the window holds the note: more than a trace of it, and well above what lies a
    // tritone below, where a voice at that pitch holds nothing and noise as much as anywhere.
    bool stillSounds(float hz) const
    {
        const float share = sounding.share(window->data, hz);
        return share >= stillSounding && share >= aboveTheFloor * sounding.share(window->data, hz * belowTheNote);
    }

    // The period, or twice it when the window repeats much better after that (see octaveBelow).
    float wholePeriod(float period) const
    {
        if (period <= 0)
            return period;
        const float once = mismatch(period);
        return once > repeatsWell && mismatch(2 * period) < octaveBelow * once ? 2 * period : period;
    }

    // A new pitch where nothing sounds is two notes heard at once: the note held goes on while
    // it still sounds, else, when YIN is sure the window repeats, the lower of the notes is
    // read. Noise repeats nowhere: its pitch stays as unsung as it is.
    float sungPitch(const Estimate& estimate, float held)
    {
        const float hz = estimate.hz;
        if (hz <= 0 || (held > 0 && semitones(hz, held) <= 1.0f) || sounding.share(window->data, hz) >= unsung)
            return hz;
        if (estimate.heldSounds)
            return held;
        return estimate.sure ? sounding.lowestStrongPeak(window->data, lowestHz, highestHz) : hz;
    }

    // How far the window is from repeating after `lag` samples: 0 when it repeats exactly, 1
    // when the two spans share nothing; 1 as well when the lag leaves too little to compare.
    float mismatch(float lag) const
    {
        const std::size_t shift = static_cast<std::size_t>(std::lround(lag));
        const std::size_t span = trackWindow - std::min<std::size_t>(trackWindow, shift);
        if (span < trackWindow / 4)
            return 1.0f;
        double difference = 0, energy = 0;
        for (std::size_t n = 0; n < span; ++n) {
            const double a = window->data[n], b = window->data[n + shift];
            difference += (a - b) * (a - b);
            energy += a * a + b * b;
        }
        return energy > 0 ? static_cast<float>(difference / energy) : 1.0f;
    }
};

VoiceConditioner::VoiceConditioner(Mixer& target, float gainDb)
    : target(target), gainDb(gainDb), tracker(std::make_unique<Tracker>())
{
}

VoiceConditioner::~VoiceConditioner() = default;

float VoiceConditioner::loudness(float levelDb)
{
    return std::clamp((levelDb - floorDb) / -floorDb, 0.0f, 1.0f);
}

float VoiceConditioner::gainFrom(const char* text)
{
    if (!text || !*text)
        return 0.0f;
    char* end = nullptr;
    const float gain = std::strtof(text, &end);
    if (*end != '\0' || !(std::fabs(gain) <= largestGainDb)) {
        Console::printFormat("Audio: the microphone gain \"%s\" is not a number of dB from %g to %g; using 0 dB.", text,
                    double(-largestGainDb), double(largestGainDb));
        return 0.0f;
    }
    return gain;
}

void VoiceConditioner::hear(const int16_t* mono, std::size_t count)
{
    const FlushDenormals flush;
    target.record(mono, count);
    for (std::size_t i = 0; i < count; ++i) {
        tracker->hop->data[filled++] = mono[i] / 32768.0f;
        if (filled == hop) {
            conditionHop();
            filled = 0;
        }
    }
}

// Under the floor nothing reads, so the trackers are not asked: silence costs least.
void VoiceConditioner::conditionHop()
{
    const float amplitude = loudness(filterHop() + gainDb.load(std::memory_order_relaxed));
    const float hz = notePitch(amplitude > 0.0f ? tracker->pitchOfWindow(held) : Estimate{}, amplitude);
    if (amplitude <= 0.0f)
        held = 0;
    target.hear(hz, hz > 0.0f ? amplitude : 0.0f);
}

// Takes the rumble out of the hop, measures the level (dB under full scale, RMS) over it and
// the hop before, which spans a whole period of the lowest note, and leaves it, without its
// hiss, at the trackers' rate.
float VoiceConditioner::filterHop()
{
    float* in = tracker->hop->data;
    double power = 0;
    for (std::size_t i = 0; i < hop; ++i) {
        const float x = tracker->highPass(in[i]);
        power += double(x) * x;
        in[i] = tracker->lowPass(x);
    }
    power /= hop;
    tracker->slide();
    const double overTwo = (power + lastPower) / 2;
    lastPower = power;
    return 10.0f * static_cast<float>(std::log10(overTwo + 1e-20));
}

// The note this hop: the one the estimates agree on, else, for a few hops, the one before.
float VoiceConditioner::notePitch(Estimate latest, float amplitude)
{
    std::rotate(recent.rbegin(), recent.rbegin() + 1, recent.rend());
    recent[0] = latest;
    const float agreed = agreedPitch();
    if (agreed > 0.0f) {
        const bool sameNote = held > 0.0f && semitones(agreed, held) <= sameNoteSemitones;
        held = sameNote ? held * std::pow(agreed / held, follow) : agreed;
        sureHops = (sameNote ? sureHops : 0) + (latest.sure ? 1 : 0);
        noteLoudness = sameNote ? std::max(noteLoudness, amplitude) : amplitude;
        undecided = 0;
    } else if (held > 0.0f && !latest.heldSounds && ++undecided > (leapFromSteady(latest.hz) ? leapHoldHops : holdHops)) {
        held = 0;
    }
    if (amplitude < noteLoudness - fading)
        sureHops = 0;
    return held;
}

bool VoiceConditioner::leapFromSteady(float hz) const
{
    return held > 0.0f && sureHops >= steadyHops && leapAbove(held, hz);
}

float VoiceConditioner::agreedPitch() const
{
    const float newest = recent[0].hz;
    if (!(newest >= lowestHz && newest <= highestHz))
        return 0.0f;
    std::size_t run = 1;
    bool allSure = recent[0].sure;
    for (; run < recent.size() && semitones(recent[run].hz, newest) <= 1.0f; ++run)
        allSure = allSure && recent[run].sure;
    if (held > 0.0f && semitones(newest, held) <= 1.0f)
        return newest;
    const std::size_t needed = leapFromSteady(newest)                                    ? leapHops
                               : held > 0.0f && recent[0].heldSounds && slipFrom(held, newest) ? slipHops
                               : allSure                                                        ? 2
                                                                                                : 3;
    return run >= needed ? newest : 0.0f;
}

} // namespace audio
