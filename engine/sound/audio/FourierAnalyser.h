#pragma once

#include <vector>

#include <fftw3.h>

namespace audio {

// Magnitude spectrum of the last `points` samples through a triangular window, scaled so that a
// full-scale sine at a bin centre reads 1.0. The plan is made once; analyse is main-thread only.
class FourierAnalyser {
public:
    static constexpr int points = 16384;
    static constexpr int bins = points / 2;

    FourierAnalyser();
    ~FourierAnalyser();
    FourierAnalyser(const FourierAnalyser&) = delete;
    FourierAnalyser& operator=(const FourierAnalyser&) = delete;

    // Where the caller writes `points` samples, oldest first, before calling analyse.
    float* input() { return samples; }
    // Writes min(count, bins) magnitudes, lowest frequency first, and zeros beyond them.
    void analyse(float* magnitudes, int count);
    // What analyse would give for a steady sine of `hz` and `amplitude` (0 Hz: silence): the
    // window's main lobe around its bin, nothing elsewhere. No transform needed.
    static void toneSpectrum(float hz, float amplitude, float* magnitudes, int count);

private:
    float* samples;
    fftwf_complex* spectrum;
    fftwf_plan plan;
    std::vector<float> window;
    float scale;
};

} // namespace audio
