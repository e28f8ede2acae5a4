/*
 * Starts a software-mixed sound, then retunes the channel it was given, and reports position and
 * length scaled by the current pitch factor.
 */
#include "engine/sound/PitchedSound.h"

#include "engine/sound/audio/Sound.h"

namespace {

// A negative or broken factor would make the cast below undefined; such a sound reads as 0 ms.
unsigned scaled(unsigned ms, float factor)
{
    // 2000 ms at a factor of 1.5 gives 3000; NaN fails the comparison below.
    const double value = static_cast<double>(ms) * factor;
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

} // namespace

PitchedSound::PitchedSound(const std::string& path, bool loop) : Sound(path)
{
    load(true, loop);
}

void PitchedSound::play()
{
    Sound::play();
    // Must follow Sound::play, which replaces the channel; on a dead channel both calls do
    // nothing.
    channel.getFrequency(&baseFrequency);
    channel.setFrequency(pitchFactor * baseFrequency);
}

bool PitchedSound::isPlaying()
{
    bool playing = false;
    channel.isPlaying(&playing);
    return playing;
}

unsigned PitchedSound::getPosition()
{
    unsigned ms = 0;
    channel.getPosition(&ms, audio::TIME_MS);
    return scaled(ms, pitchFactor);
}

unsigned PitchedSound::getLength()
{
    unsigned ms = 0;
    if (sound)
        sound->getLength(&ms, audio::TIME_MS);
    return scaled(ms, pitchFactor);
}
