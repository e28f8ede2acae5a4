#pragma once
// How loud a sound is while it sounds: the RMS of its loudest 400 ms, so that a short
// splash and a long loop are measured alike (a whole-file RMS would count a tail of silence).
// Shared by the generator, which masters every file to it, and the preview, which prints it.
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace snd {

// The RMS of the loudest 400 ms window (the whole sound when shorter), in dBFS; interleaved
// samples of `channels` channels at `sampleRate`.
inline double loudestDb(const float* x, std::size_t frames, int channels, int sampleRate) {
    const std::size_t window = std::min(frames, static_cast<std::size_t>(sampleRate * 0.4));
    const std::size_t hop = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate / 100));
    if (window == 0) return -200;
    double loudest = 0;
    for (std::size_t start = 0; start + window <= frames; start += hop) {
        double sum = 0;
        for (std::size_t i = start * channels; i < (start + window) * channels; ++i) sum += double(x[i]) * x[i];
        loudest = std::max(loudest, sum / (window * channels));
    }
    return 10 * std::log10(std::max(loudest, 1e-20));
}

}  // namespace snd
