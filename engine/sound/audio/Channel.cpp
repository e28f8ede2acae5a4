/*
 * Turns each call on a channel into a small function run on the mixer's voice, found by index and
 * generation. Arguments are checked first, so a bad one answers ERR_INVALID_PARAM even on a dead
 * handle. The spectrum comes either from frames copied out of the sound or, for a sound being
 * recorded into, from the pitch and loudness heard.
 */
#include "engine/sound/audio/Channel.h"

#include <cmath>

#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/Sound.h"
#include "engine/sound/audio/FourierAnalyser.h"

namespace audio {

template <class Change>
Result Channel::change(Change&& f)
{
    // The generation tells this handle's voice from a newer one in the same slot; on a mismatch f
    // is not run, so its out-parameters stay untouched.
    if (!mixer || !mixer->with(index, generation, f))
        return ERR_INVALID_HANDLE;
    return OK;
}

Result Channel::setVolume(float volume)
{
    if (!(volume >= 0 && volume <= 1))
        return ERR_INVALID_PARAM;
    return change([volume](Voice& v) { v.volume = volume; });
}

Result Channel::getVolume(float* volume)
{
    if (!volume)
        return ERR_INVALID_PARAM;
    return change([volume](Voice& v) { *volume = v.volume; });
}

Result Channel::setPan(float pan)
{
    if (!(pan >= -1 && pan <= 1))
        return ERR_INVALID_PARAM;
    return change([pan](Voice& v) { v.pan = pan; });
}

Result Channel::setPaused(bool paused)
{
    return change([paused](Voice& v) { v.paused = paused; });
}

Result Channel::getPaused(bool* paused)
{
    if (!paused)
        return ERR_INVALID_PARAM;
    return change([paused](Voice& v) { *paused = v.paused; });
}

Result Channel::stop()
{
    return change([](Voice& v) { v.playing = false; });
}

Result Channel::isPlaying(bool* playing)
{
    if (!playing)
        return ERR_INVALID_PARAM;
    *playing = false;
    // The function runs only for a live voice, so reaching it is the answer.
    return change([playing](Voice&) { *playing = true; });
}

Result Channel::setFrequency(float frequency)
{
    // Backwards play is not offered; a rate of 0 holds the cursor still.
    if (!(frequency >= 0 && std::isfinite(frequency)))
        return ERR_INVALID_PARAM;
    return change([frequency](Voice& v) { v.frequency = frequency; });
}

Result Channel::getFrequency(float* frequency)
{
    if (!frequency)
        return ERR_INVALID_PARAM;
    return change([frequency](Voice& v) { *frequency = v.frequency; });
}

Result Channel::getPosition(unsigned* position, TimeUnit)
{
    if (!position)
        return ERR_INVALID_PARAM;
    // Uses the sound's own rate, not the voice's, so retuning does not change the scale: frame
    // 66150 of a 44100 Hz sound is 1500 ms.
    return change([position](Voice& v) {
        *position = static_cast<unsigned>(v.cursor * 1000.0 / v.sound->getFrequency());
    });
}

Result Channel::getSpectrum(float* magnitudes, int count, int offset, FftWindow)
{
    if (!magnitudes || count < 0)
        return ERR_INVALID_PARAM;
    float* in = spectrum ? spectrum->input() : nullptr;
    float hz = 0, amplitude = 0;
    bool heard = false;
    // Only the copying is done with the voice in hand; the transform works on the copy afterwards.
    const Result copied = change([&](Voice& v) {
        heard = mixer->heardBy(v.sound, &hz, &amplitude);
        // The stretch ends at the cursor, so its start is negative while fewer than `points`
        // frames have played.
        if (!heard)
            v.sound->copyFrames(static_cast<long long>(v.cursor) - FourierAnalyser::points, FourierAnalyser::points, offset, in);
    });
    // A dead handle yields a silent spectrum as well as the error.
    if (copied != OK) {
        for (int k = 0; k < count; ++k)
            magnitudes[k] = 0;
        return copied;
    }
    if (heard)
        FourierAnalyser::toneSpectrum(hz, amplitude, magnitudes, count);
    else
        spectrum->analyse(magnitudes, count);
    return OK;
}

} // namespace audio
