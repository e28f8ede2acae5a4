/*
 * Stands in for sound hardware: while it follows the wall clock, an update() mixes the stereo
 * frames that have fallen due since construction into a scratch buffer that goes nowhere. The
 * manual variant is the same class with the clock turned off, and its update() mixes nothing.
 */
#include <chrono>
#include <vector>

#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"

namespace audio {

namespace {

class NullDevice : public Device {
public:
    NullDevice(Mixer& mixer, bool wallClock) : mixer(mixer), wallClock(wallClock), start(Clock::now()) {}

    void update() override
    {
        if (!wallClock)
            return;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long long due = static_cast<long long>(seconds * Mixer::sampleRate);
        long long frames = due - mixed;
        // After a long stall, drop the backlog rather than mixing seconds at once.
        if (frames > Mixer::sampleRate) {
            // Leaves exactly one second owed: with 10 seconds due and 2 mixed, the count jumps to
            // 9, and the mix below brings it level with due.
            mixed = due - Mixer::sampleRate;
            frames = Mixer::sampleRate;
        }
        if (frames <= 0)
            return;
        scratch.resize(static_cast<size_t>(frames) * 2);
        mixer.mix(scratch.data(), static_cast<size_t>(frames));
        mixed += frames;
    }

    const char* getName() const override { return wallClock ? "null" : "manual"; }

private:
    using Clock = std::chrono::steady_clock;
    Mixer& mixer;
    bool wallClock;
    Clock::time_point start;
    long long mixed = 0;
    std::vector<float> scratch;
};

} // namespace

std::unique_ptr<Device> openNullDevice(Mixer& mixer)
{
    return std::make_unique<NullDevice>(mixer, true);
}

std::unique_ptr<Device> openManualDevice(Mixer& mixer)
{
    return std::make_unique<NullDevice>(mixer, false);
}

} // namespace audio
