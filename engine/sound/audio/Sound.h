#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/sound/audio/Pcm.h"
#include "engine/sound/audio/Types.h"

namespace audio {

// One sound made by the system: what a voice plays and a recording fills. Sounds of one file
// share their decoded frames; each sound is still given back, and freed, on its own. Mixing
// reads the frames under the mixer's lock.
class Sound {
public:
    // Frames shared with other sounds (a file's): only read.
    explicit Sound(std::shared_ptr<const Pcm> shared) : pcm(std::move(shared)) {}
    // Frames of its own, which a recording may write.
    explicit Sound(std::unique_ptr<Pcm> own) { adopt(std::move(own)); }
    Sound(std::vector<float> samples, int channels, int frequency, bool loop)
        : Sound(std::make_unique<Pcm>(std::move(samples), channels, frequency, loop))
    {
    }

    // A silent 16-bit buffer of its own for the program to fill; null, after a console line,
    // if `info` is unusable.
    static std::unique_ptr<Sound> forUser(const SoundInfo& info, bool loop);

    Result getLength(unsigned* length, TimeUnit unit) const;

    const Pcm& getPcm() const { return *pcm; }
    bool sharesFramesWith(const Sound& other) const { return pcm == other.pcm; }
    std::size_t getFrames() const { return pcm->getFrames(); }
    int getChannels() const { return pcm->getChannels(); }
    int getFrequency() const { return pcm->getFrequency(); }
    bool isLooping() const { return pcm->isLooping(); }
    float at(std::size_t frame, int channel) const { return pcm->at(frame, channel); }
    void copyFrames(long long first, std::size_t count, int channel, float* out) const
    {
        pcm->copyFrames(first, count, channel, out);
    }

    // Whether a recording may write into the frames; a file's shared frames get a copy first.
    bool ownsFrames() const { return writable != nullptr; }
    void adopt(std::unique_ptr<Pcm> own)
    {
        writable = own.get();
        pcm = std::move(own);
    }
    // Ignored while the frames are not its own.
    void setFrame(std::size_t frame, int16_t value)
    {
        if (writable)
            writable->setFrame(frame, value);
    }

private:
    std::shared_ptr<const Pcm> pcm;
    Pcm* writable = nullptr;
};

} // namespace audio
