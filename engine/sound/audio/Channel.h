#pragma once

#include <cstdint>

#include "engine/sound/audio/Types.h"

namespace audio {

class Mixer;
class FourierAnalyser;

// A handle on one playing voice of the mixer. A default handle is null; a handle whose voice
// has ended or been taken by a newer sound is stale. Every call on a null or stale handle
// does nothing and answers ERR_INVALID_HANDLE, leaving out-parameters as they were (except
// isPlaying, which reports false).
class Channel {
public:
    Channel() = default;
    Channel(Mixer* mixer, FourierAnalyser* spectrum, int index, uint32_t generation)
        : mixer(mixer), spectrum(spectrum), index(index), generation(generation)
    {
    }

    bool isNull() const { return mixer == nullptr; }

    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setPan(float pan);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result stop();
    Result isPlaying(bool* playing);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result getPosition(unsigned* position, TimeUnit unit);
    // The magnitudes of the `count` lowest bins of the spectrum of the sound just before the
    // play cursor (see FourierAnalyser), read from interleaved channel `offset` of the sound.
    // The channel of the sound being recorded into shows instead the voice as the capture hears
    // it now (see Mixer::hear): the spectrum of a steady tone at its pitch and loudness.
    Result getSpectrum(float* magnitudes, int count, int offset, FftWindow window);

private:
    template <class Change>
    Result change(Change&& f);

    Mixer* mixer = nullptr;
    FourierAnalyser* spectrum = nullptr;
    int index = -1;
    uint32_t generation = 0;
};

} // namespace audio
