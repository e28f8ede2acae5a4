/*
 * Makes a silent 16-bit sound of a size the caller gives, with room for samples to be written
 * later, and reports a sound's length in milliseconds.
 */
#include "engine/sound/audio/Sound.h"

#include <cstdio>

#include "engine/core/Console.h"

namespace audio {

std::unique_ptr<Sound> Sound::forUser(const SoundInfo& info, bool loop)
{
    const bool usable = info.format == FORMAT_PCM16 && (info.channels == 1 || info.channels == 2) &&
                        info.frequency > 0 && info.length >= 2u * static_cast<unsigned>(info.channels);
    if (!usable) {
        Console::print("Sound: a user sound needs 16-bit PCM, 1 or 2 channels, a rate and a length.");
        return nullptr;
    }
    // The length is in bytes and a partial frame is dropped: 1003 bytes of stereo make 250 frames.
    const std::size_t frames = info.length / (2u * static_cast<unsigned>(info.channels));
    return std::make_unique<Sound>(std::make_unique<Pcm>(
        std::vector<int16_t>(frames * static_cast<std::size_t>(info.channels)), info.channels, info.frequency, loop));
}

// The answer is in milliseconds whatever unit is passed, rounded down.
Result Sound::getLength(unsigned* length, TimeUnit) const
{
    if (!length)
        return ERR_INVALID_PARAM;
    *length = static_cast<unsigned>(static_cast<double>(getFrames()) * 1000.0 / getFrequency());
    return OK;
}

} // namespace audio
