#include "engine/sound/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Close enough to 1 to be 1 (a thousandth of a decibel): past it the mix is left untouched
// again, bit for bit.
constexpr float negligible = 1e-4f;

} // namespace

Limiter::Limiter(int sampleRate) : recovery(std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))) {}

void Limiter::process(float* stereo, std::size_t frames)
{
    for (std::size_t i = 0; i < 2 * frames; i += 2) {
        const float peak = std::max(std::fabs(stereo[i]), std::fabs(stereo[i + 1]));
        // A broken float file can carry NaN or infinity: a speaker must never get them.
        if (!(peak < INFINITY)) {
            stereo[i] = stereo[i + 1] = 0;
            continue;
        }
        if (reduction > 0) {
            reduction *= recovery;
            if (reduction < negligible)
                reduction = 0;
        }
        if (peak * (1 - reduction) > ceiling)
            reduction = 1 - ceiling / peak;
        if (reduction > 0) {
            // The quotient again: 1 - reduction is a few ulps off when the reduction is deep.
            const float gain = std::min(1 - reduction, ceiling / peak);
            stereo[i] *= gain;
            stereo[i + 1] *= gain;
        }
    }
}

} // namespace audio
