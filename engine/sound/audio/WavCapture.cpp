/*
 * Feeds a sound file to the mixer as if it were sung into the microphone. Samples are read from
 * the Pcm, resampled by linear interpolation and passed in chunks to a VoiceConditioner, which
 * hands them on to the mixer. After start(), update() paces the feed by the steady clock in
 * wall-clock mode, while advance() feeds exactly the frames it is asked for. Both move the same
 * counter of frames fed, which is also the place in the file.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/Pcm.h"
#include "engine/sound/audio/VoiceConditioner.h"

namespace audio {

namespace {

// A test singer: the file's samples reach the mixer at 48000 frames a second, resampled from
// the file's own rate and conditioned, as if they came from the sound card.
class WavCapture : public Capture {
public:
    WavCapture(Mixer& mixer, std::unique_ptr<Pcm> file, bool wallClock, float gainDb)
        : conditioner(mixer, gainDb), file(std::move(file)), wallClock(wallClock)
    {
    }

    void start() override
    {
        // A repeated start() keeps the first origin; a later one would put the clock behind the
        // frames already fed, and update() would fall silent until it caught up.
        if (!started)
            origin = Clock::now();
        started = true;
    }

    void update() override
    {
        if (!wallClock || !started)
            return;
        const double seconds = std::chrono::duration<double>(Clock::now() - origin).count();
        // Counts all frames owed since start(), not since the last update, so rounding does not
        // add up. With 48000 fed and the clock at 5 s, 240000 are due: fed jumps to 192000 and one
        // second goes out, the skipped part of the file staying unheard.
        const long long due = static_cast<long long>(seconds * Mixer::sampleRate);
        // After a long stall, skip ahead rather than flood the buffer.
        fed = std::max(fed, due - Mixer::sampleRate);
        if (due > fed)
            feed(static_cast<std::size_t>(due - fed));
    }

    void advance(std::size_t frames) override
    {
        if (started)
            feed(frames);
    }

    void setGain(float gainDb) override { conditioner.setGain(gainDb); }

private:
    using Clock = std::chrono::steady_clock;

    void feed(std::size_t frames)
    {
        int16_t chunk[1024];
        while (frames > 0) {
            const std::size_t n = std::min<std::size_t>(frames, 1024);
            for (std::size_t i = 0; i < n; ++i)
                chunk[i] = sampleAt(fed + static_cast<long long>(i));
            conditioner.hear(chunk, n);
            fed += static_cast<long long>(n);
            frames -= n;
        }
    }

    int16_t sampleAt(long long frame) const
    {
        const double position = static_cast<double>(frame) * file->getFrequency() / Mixer::sampleRate;
        const std::size_t i0 = static_cast<std::size_t>(position);
        if (i0 >= file->getFrames())
            return 0;
        // The last sample has no successor and is blended with itself.
        const std::size_t i1 = std::min(i0 + 1, file->getFrames() - 1);
        const float t = static_cast<float>(position - static_cast<double>(i0));
        const float s = file->at(i0, -1) + t * (file->at(i1, -1) - file->at(i0, -1));
        // The upper limit lies one step under 1, since 1.0 would scale to 32768, which an int16_t
        // cannot hold.
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    }

    VoiceConditioner conditioner;
    std::unique_ptr<Pcm> file;
    bool wallClock;
    bool started = false;
    Clock::time_point origin;
    long long fed = 0;
};

} // namespace

std::unique_ptr<Capture> openWavCapture(Mixer& mixer, const std::string& path, bool wallClock, float gainDb)
{
    std::unique_ptr<Pcm> file = Pcm::fromFile(path, false);
    if (!file) {
        Console::printFormat("Audio: the microphone file \"%s\" cannot be read; the microphone hears silence.", path.c_str());
        return nullptr;
    }
    Console::printFormat("Audio: the microphone hears \"%s\".", path.c_str());
    return std::make_unique<WavCapture>(mixer, std::move(file), wallClock, gainDb);
}

} // namespace audio
