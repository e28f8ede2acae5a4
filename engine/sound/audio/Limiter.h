#pragma once

#include <cstddef>

namespace audio {

// The last stage of the mix: however many sounds pile up, no sample leaves louder than the
// ceiling. The gain drops at once to what the loudest sample needs (nothing is delayed, so
// sounds are heard as soon as they start) and comes back to 1 smoothly, so a burst is turned
// down as a whole instead of having its peaks flattened. Below the ceiling the mix passes
// untouched.
class Limiter {
public:
    // -1 dBFS: some room for the converters that follow.
    static constexpr float ceiling = 0.8913f;
    // Time for the gain to come back most of the way (1 - 1/e) after a burst, in seconds.
    static constexpr float releaseSeconds = 0.25f;

    explicit Limiter(int sampleRate);

    // Limits interleaved stereo frames in place.
    void process(float* stereo, std::size_t frames);
    float getGain() const { return 1 - reduction; }

private:
    // The gain is kept as how far it is below 1: that small number shrinks smoothly, where
    // a gain just under 1 would stop short of 1 for want of float precision.
    float recovery;  // share of the reduction left after each frame
    float reduction = 0;
};

} // namespace audio
