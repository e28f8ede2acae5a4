#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DecodedBudget.h"

namespace audio {

// The decoded frames of a sound, interleaved (one or two channels), at the file's own rate.
// Every sound made from one file shares one Pcm (see DecodedFiles).
//
// A file of 16 bits or less is kept as 16-bit samples: half the memory of floats, and each one
// reads back as exactly the float the decoder would have given (s / 32768 is exact in a float),
// so the mix is the same to the bit. Deeper files, and files folded to mono, keep floats.
//
// One guard frame follows the last: a copy of the first for a looping sound, of the last
// otherwise, so that interpolation never has to ask where the next frame is.
class Pcm {
public:
    Pcm(std::vector<float> samples, int channels, int frequency, bool loop);
    Pcm(std::vector<int16_t> samples, int channels, int frequency, bool loop);

    // Decodes a whole file, also one whose header leaves its length unknown; null, after a
    // console line saying why, when it cannot be read, is longer than the game plays, or does
    // not fit in what the decoded budget has left. Its frames count in the budget while they live.
    static std::unique_ptr<Pcm> fromFile(const std::string& path, bool loop);
    // The most samples (all channels together) a file may decode to: five minutes of stereo
    // at 48 kHz, 57 MB as 16-bit samples. A longer file is refused, with a console line.
    static constexpr long long maxSamples = 5LL * 60 * 48000 * 2;

    std::size_t getFrames() const { return frames; }
    int getChannels() const { return channels; }
    int getFrequency() const { return frequency; }
    bool isLooping() const { return loop; }
    // What the samples take in memory.
    std::size_t getBytes() const { return shortSamples.size() * sizeof(int16_t) + floatSamples.size() * sizeof(float); }
    // The samples as stored: exactly one of the two is not null.
    const int16_t* shorts() const { return shortSamples.empty() ? nullptr : shortSamples.data(); }
    const float* floats() const { return floatSamples.empty() ? nullptr : floatSamples.data(); }

    static float toFloat(int16_t s) { return static_cast<float>(s) * (1.0f / 32768.0f); }
    static float toFloat(float s) { return s; }

    // Sets every channel of one frame to a recorded sample (recording writes mono into any sound).
    void setFrame(std::size_t frame, int16_t value);
    // One channel's sample at a whole frame index; the mean of all channels when `channel` < 0.
    float at(std::size_t frame, int channel) const
    {
        return shortSamples.empty() ? at(floatSamples.data(), frame, channel) : at(shortSamples.data(), frame, channel);
    }
    // `count` samples of one channel from frame `first` on (which may be negative): a looping
    // sound wraps around, any other is silent outside its frames.
    void copyFrames(long long first, std::size_t count, int channel, float* out) const;

private:
    // Counts the frames in the decoded budget; false, with a console line, when they do not fit.
    bool holdInBudget(const std::string& path);

    template <class Sample>
    float at(const Sample* samples, std::size_t frame, int channel) const
    {
        const Sample* f = samples + frame * static_cast<std::size_t>(channels);
        if (channel >= 0)
            return channel < channels ? toFloat(f[channel]) : 0.0f;
        return channels == 1 ? toFloat(f[0]) : 0.5f * (toFloat(f[0]) + toFloat(f[1]));
    }
    template <class Sample>
    void addGuard(std::vector<Sample>& samples);
    template <class Sample>
    void updateGuard(std::vector<Sample>& samples);
    template <class Sample>
    void fill(std::vector<Sample>& samples, std::size_t frame, Sample value);

    std::vector<int16_t> shortSamples;
    std::vector<float> floatSamples;
    int channels;
    int frequency;
    bool loop;
    std::size_t frames;
    DecodedBudget::Hold held;
};

} // namespace audio
