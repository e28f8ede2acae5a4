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

#include "engine/core/Console.h"
#include "engine/sound/audio/Mixer.h"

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

// 43 ms: two periods of the lowest note.
constexpr unsigned trackWindow = 1024;
// A pitch counts once most of the last hops agree on it (within a semitone of their median):
// a voice holds its pitch, noise and breath do not, and a lone octave slip is outvoted.
constexpr std::size_t agreeOf = 5;
constexpr int agreeing = 4;

// A second-order Butterworth section (bilinear transform) in aubio's biquad.
aubio_filter_t* butterworth(double hz, bool highPass)
{
    const double k = std::tan(pi * hz / Mixer::sampleRate);
    const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
    const double b0 = highPass ? norm : k * k * norm;
    return new_aubio_filter_biquad(b0, highPass ? -2.0 * b0 : 2.0 * b0, b0, 2.0 * (k * k - 1.0) * norm,
                                   (1.0 - std::sqrt(2.0) * k + k * k) * norm);
}

float semitones(float a, float b)
{
    return std::fabs(12.0f * std::log2(a / b));
}

} // namespace

// The library's objects, kept out of the header.
struct VoiceConditioner::Tracker {
    aubio_filter_t* highPass = butterworth(highPassHz, true);
    aubio_filter_t* lowPass = butterworth(lowPassHz, false);
    aubio_pitchyinfast_t* exact = new_aubio_pitchyinfast(trackWindow);
    aubio_pitchyinfft_t* robust = new_aubio_pitchyinfft(trackRate, trackWindow);
    fvec_t* hop = new_fvec(VoiceConditioner::hop);
    fvec_t* window = new_fvec(trackWindow);  // the last 43 ms at the trackers' rate
    fvec_t* result = new_fvec(1);

    ~Tracker()
    {
        del_fvec(result);
        del_fvec(window);
        del_fvec(hop);
        del_aubio_pitchyinfft(robust);
        del_aubio_pitchyinfast(exact);
        del_aubio_filter(lowPass);
        del_aubio_filter(highPass);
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
    float pitchOfWindow()
    {
        aubio_pitchyinfast_do(exact, window, result);
        if (aubio_pitchyinfast_get_confidence(exact) < sureEnough)
            aubio_pitchyinfft_do(robust, window, result);
        // Both answer a period in samples; none found is 0.
        return result->data[0] > 0 ? trackRate / result->data[0] : 0.0f;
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
    for (std::size_t i = 0; i < count; ++i) {
        tracker->hop->data[filled++] = mono[i] / 32768.0f;
        if (filled == hop) {
            conditionHop();
            filled = 0;
        }
    }
}

void VoiceConditioner::conditionHop()
{
    const float levelDb = filterHop();
    const float hz = steadyPitch(tracker->pitchOfWindow());
    synthesise(hz > 0.0f ? hz : frequency, hz > 0.0f ? loudness(levelDb + gainDb.load(std::memory_order_relaxed)) : 0.0f);
    target.record(tone.data(), tone.size());
}

// Takes the rumble out of the hop, measures its level (dB under full scale, RMS) and leaves
// it, without its hiss, at the trackers' rate.
float VoiceConditioner::filterHop()
{
    fvec_t* in = tracker->hop;
    aubio_filter_do(tracker->highPass, in);
    double power = 0;
    for (std::size_t i = 0; i < hop; ++i)
        power += double(in->data[i]) * in->data[i];
    aubio_filter_do(tracker->lowPass, in);
    tracker->slide();
    return 10.0f * static_cast<float>(std::log10(power / hop + 1e-20));
}

// The median of the last hops' pitches once enough of them agree on it; 0 otherwise.
float VoiceConditioner::steadyPitch(float hz)
{
    std::rotate(recent.rbegin(), recent.rbegin() + 1, recent.rend());
    recent[0] = hz;
    std::array<float, agreeOf> sorted = recent;
    std::sort(sorted.begin(), sorted.end());
    const float median = sorted[agreeOf / 2];
    const long agree = std::count_if(recent.begin(), recent.end(), [median](float f) { return semitones(f, median) <= 1.0f; });
    if (median < lowestHz || median > highestHz || agree < agreeing)
        return 0.0f;
    // The newest pitch when it is close: a note's first windows, still part silence, read it
    // a little sharp, and the median would hold on to them.
    return semitones(hz, median) <= 0.25f ? hz : median;
}

// One hop of the tone, gliding from the last hop's pitch and level to these, so that the
// joins make no clicks; a tone that starts from silence starts at its own pitch. The tone
// turns as a unit phasor: a rotation per sample, itself turned evenly through the glide.
void VoiceConditioner::synthesise(float toFrequency, float toAmplitude)
{
    const float fromFrequency = amplitude > 0.0f ? frequency : toFrequency;
    const double perHz = 2.0 * pi / Mixer::sampleRate;
    const double glide = (toFrequency - fromFrequency) * perHz / hop;
    std::complex<double> step = std::polar(1.0, fromFrequency * perHz + glide);
    const std::complex<double> turn = std::polar(1.0, glide);
    for (std::size_t i = 0; i < hop; ++i) {
        const float a = amplitude + static_cast<float>(i + 1) / hop * (toAmplitude - amplitude);
        phasor *= step;
        step *= turn;
        tone[i] = static_cast<int16_t>(std::lround(32767.0 * a * phasor.imag()));
    }
    phasor /= std::abs(phasor);
    frequency = toFrequency;
    amplitude = toAmplitude;
}

} // namespace audio
