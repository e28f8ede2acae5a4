#pragma once

#include <cstddef>

namespace audio {

// Sums every playing channel into interleaved stereo float frames at 48000 Hz.
class Mixer {
public:
    static constexpr int sampleRate = 48000;

    void mix(float* stereo, std::size_t frames);
};

} // namespace audio
