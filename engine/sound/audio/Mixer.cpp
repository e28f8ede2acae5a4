#include "engine/sound/audio/Mixer.h"

#include <algorithm>

namespace audio {

void Mixer::mix(float* stereo, std::size_t frames)
{
    std::fill(stereo, stereo + 2 * frames, 0.0f);
}

} // namespace audio
