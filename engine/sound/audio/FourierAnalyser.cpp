#include "engine/sound/audio/FourierAnalyser.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/audio/Mixer.h"

namespace audio {

FourierAnalyser::FourierAnalyser()
    : samples(fftwf_alloc_real(points)), spectrum(fftwf_alloc_complex(bins + 1)),
      plan(fftwf_plan_dft_r2c_1d(points, samples, spectrum, FFTW_ESTIMATE)), window(points)
{
    double sum = 0;
    for (int n = 0; n < points; ++n) {
        // Peaks at the middle, zero just outside both ends.
        window[static_cast<std::size_t>(n)] =
            static_cast<float>(1.0 - std::fabs((n - (points - 1) / 2.0) / (points / 2.0)));
        sum += window[static_cast<std::size_t>(n)];
    }
    // A sine of amplitude A gives A * sum(window) / 2 at its bin.
    scale = static_cast<float>(2.0 / sum);
}

FourierAnalyser::~FourierAnalyser()
{
    fftwf_destroy_plan(plan);
    fftwf_free(spectrum);
    fftwf_free(samples);
}

void FourierAnalyser::analyse(float* magnitudes, int count)
{
    for (int n = 0; n < points; ++n)
        samples[n] *= window[static_cast<std::size_t>(n)];
    fftwf_execute(plan);
    const int filled = std::min(std::max(count, 0), bins);
    for (int k = 0; k < filled; ++k)
        magnitudes[k] = scale * std::sqrt(spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1]);
    std::fill(magnitudes + filled, magnitudes + std::max(count, filled), 0.0f);
}

void FourierAnalyser::toneSpectrum(float hz, float amplitude, float* magnitudes, int count)
{
    std::fill(magnitudes, magnitudes + std::max(count, 0), 0.0f);
    if (!(hz > 0) || !(amplitude > 0))
        return;
    constexpr double pi = 3.14159265358979323846;
    const double at = hz * double(points) / Mixer::sampleRate;
    const int first = static_cast<int>(std::floor(at)) - 1;
    for (int k = std::max(first, 0); k <= first + 3 && k < std::min(count, bins); ++k) {
        // The triangle is two boxes of half the length convolved: its response is the square
        // of theirs, which first reaches zero two bins away.
        const double half = pi * (k - at) / 2;
        const double response = half == 0 ? 1.0 : std::pow(std::sin(half) / half, 2);
        if (std::fabs(k - at) < 2)
            magnitudes[k] = static_cast<float>(amplitude * response);
    }
}

} // namespace audio
