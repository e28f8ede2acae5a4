#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/audio/Types.h"

namespace audio {

// Decoded PCM of one sound, interleaved float frames (one or two channels). The system owns
// every sound until it is itself destroyed; mixing reads the samples under the mixer's lock.
// One guard frame follows the last: a copy of the first for a looping sound, of the last
// otherwise, so that interpolation never has to ask where the next frame is.
class Sound {
public:
    Sound(std::vector<float> samples, int channels, int frequency, bool loop);

    // Decodes a whole file; null, after a console line saying why, when it cannot be read.
    static std::unique_ptr<Sound> fromFile(const std::string& path, bool loop);
    // A silent buffer for the program to fill; null, after a console line, if `info` is unusable.
    static std::unique_ptr<Sound> forUser(const SoundInfo& info, bool loop);

    Result getLength(unsigned* length, TimeUnit unit) const;

    std::size_t getFrames() const { return frames; }
    int getChannels() const { return channels; }
    int getFrequency() const { return frequency; }
    bool isLooping() const { return loop; }
    const float* data() const { return samples.data(); }
    // Sets every channel of one frame (recording writes mono into any sound).
    void setFrame(std::size_t frame, float value);
    // One channel's sample at a whole frame index; the mean of all channels when `channel` < 0.
    float at(std::size_t frame, int channel) const
    {
        const float* f = samples.data() + frame * static_cast<std::size_t>(channels);
        if (channel >= 0)
            return channel < channels ? f[channel] : 0.0f;
        return channels == 1 ? f[0] : 0.5f * (f[0] + f[1]);
    }
    // `count` samples of one channel from frame `first` on (which may be negative): a looping
    // sound wraps around, any other is silent outside its frames.
    void copyFrames(long long first, std::size_t count, int channel, float* out) const;

private:
    void updateGuard();

    std::vector<float> samples;
    int channels;
    int frequency;
    bool loop;
    std::size_t frames;
};

} // namespace audio
