#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/audio/Types.h"

namespace audio {

// Decoded PCM of one sound, interleaved float frames (one or two channels). The system owns
// every sound until it is itself destroyed; mixing reads the samples under the mixer's lock.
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
    float* data() { return samples.data(); }
    const float* data() const { return samples.data(); }
    // One channel's sample at a whole frame index; the mean of all channels when `channel` < 0.
    float at(std::size_t frame, int channel) const;

private:
    std::vector<float> samples;
    int channels;
    int frequency;
    bool loop;
    std::size_t frames;
};

} // namespace audio
