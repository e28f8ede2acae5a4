#include "engine/sound/audio/SoundingNotes.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

constexpr double pi = 3.14159265358979323846;
// Zero-padding to four times the window: peaks fall between fewer bins, so their frequency
// comes out within a few cents once interpolated.
constexpr std::size_t padding = 4;
// A peak this near the strongest one is a note, not an overtone's leakage or the room.
constexpr float strong = 0.3f;

} // namespace

SoundingNotes::SoundingNotes(std::size_t windowSize, float rate)
    : size(windowSize), rate(rate), taper(windowSize), padded(fftwf_alloc_real(windowSize * padding)),
      spectrum(fftwf_alloc_complex(windowSize * padding / 2 + 1)),
      plan(fftwf_plan_dft_r2c_1d(static_cast<int>(windowSize * padding), padded, spectrum, FFTW_ESTIMATE)),
      magnitudes(windowSize * padding / 2 + 1)
{
    for (std::size_t n = 0; n < size; ++n)
        taper[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * pi * double(n) / double(size)));
    std::fill(padded, padded + size * padding, 0.0f);
}

SoundingNotes::~SoundingNotes()
{
    fftwf_destroy_plan(plan);
    fftwf_free(spectrum);
    fftwf_free(padded);
}

float SoundingNotes::share(const float* window, float hz) const
{
    // One bin of the tapered window's transform, by Goertzel's recurrence: a multiply and two
    // adds a sample.
    const double coefficient = 2 * std::cos(2 * pi * hz / rate);
    double s1 = 0, s2 = 0, power = 0;
    for (std::size_t n = 0; n < size; ++n) {
        const double s0 = double(taper[n] * window[n]) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        power += double(window[n]) * window[n];
    }
    const double magnitude = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
    // The taper sums to half the window: a sine of amplitude A gives A * size / 4.
    const double amplitude = 4 * magnitude / double(size);
    const double rms = std::sqrt(power / double(size));
    return rms > 0 ? static_cast<float>(amplitude / (std::sqrt(2.0) * rms)) : 0.0f;
}

float SoundingNotes::lowestStrongPeak(const float* window, float lowest, float highest)
{
    for (std::size_t n = 0; n < size; ++n)
        padded[n] = taper[n] * window[n];
    fftwf_execute(plan);
    const float binHz = rate / float(size * padding);
    const std::size_t first = std::max<std::size_t>(1, static_cast<std::size_t>(lowest / binHz));
    const std::size_t last = std::min(magnitudes.size() - 2, static_cast<std::size_t>(highest / binHz) + 1);
    float loudest = 0;
    for (std::size_t k = first - 1; k <= last + 1; ++k) {
        magnitudes[k] = std::hypot(spectrum[k][0], spectrum[k][1]);
        if (k >= first && k <= last)
            loudest = std::max(loudest, magnitudes[k]);
    }
    for (std::size_t k = first; k <= last; ++k) {
        const float m = magnitudes[k];
        if (m < strong * loudest || m < magnitudes[k - 1] || m < magnitudes[k + 1])
            continue;
        // The vertex of the parabola through the peak and its neighbours, in log magnitude.
        const float a = std::log(magnitudes[k - 1] + 1e-12f), b = std::log(m), c = std::log(magnitudes[k + 1] + 1e-12f);
        const float offset = a - 2 * b + c < 0 ? 0.5f * (a - c) / (a - 2 * b + c) : 0.0f;
        return (float(k) + offset) * binHz;
    }
    return 0.0f;
}

} // namespace audio
