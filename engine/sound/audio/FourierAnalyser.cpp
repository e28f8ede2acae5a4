#include "engine/sound/audio/FourierAnalyser.h"

#include <algorithm>
#include <cmath>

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

} // namespace audio
