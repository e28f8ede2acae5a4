/*
 * Simulates a sound card's capture for the corpus tests. Each chunk of voice is mixed with a
 * delayed, quieter copy of the played sound, turned into 16-bit samples and passed to the
 * conditioner, through the canceller if there is one.
 */
#include "CapturePath.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/audio/EchoCanceller.h"
#include "engine/sound/audio/EchoReference.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/VoiceConditioner.h"

namespace corpus {

namespace {

// The output's buffer: a frame is heard this long after the mixer hands it to the device.
constexpr std::size_t outputBuffer = audio::Mixer::sampleRate * 64 / 1000;

int16_t toShort(float sample)
{
    // The upper bound keeps a full-scale 1.0 at 32767; 32768 would not fit in 16 bits.
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
}

} // namespace

CapturePath::CapturePath(const Echo* echo, audio::VoiceConditioner& conditioner)
    : echo(echo), conditioner(conditioner)
{
    if (echo && echo->cancelled) {
        reference = std::make_unique<audio::EchoReference>();
        canceller = std::make_unique<audio::EchoCanceller>(*reference, conditioner);
    }
}

// Defined here, where the types held by the unique pointers are complete.
CapturePath::~CapturePath() = default;

// The reference gets the speakers' frames an output buffer ahead of what the microphone hears.
void CapturePath::play(std::size_t until)
{
    float stereo[2 * 256];
    const std::vector<float>& sound = *echo->played;
    while (played < until) {
        const std::size_t n = std::min<std::size_t>(256, until - played);
        // The mono sound goes to both channels and wraps round at its end, so it must not be
        // empty.
        for (std::size_t i = 0; i < n; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = sound[(played + i) % sound.size()];
        reference->play(stereo, n);
        played += n;
    }
}

void CapturePath::hear(const float* voice, std::size_t count, std::size_t at)
{
    chunk.resize(count);
    const long delay = echo ? std::lround(echo->delayMs * audio::Mixer::sampleRate / 1000) : 0;
    // The sign of gainDb does not matter: 10 and -10 both give about 0.316.
    const float gain = echo ? std::pow(10.0f, -std::fabs(echo->gainDb) / 20) : 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const long t = static_cast<long>(at + i) - delay;
        // Before the delay has passed, t is negative and only the voice is heard.
        const float heard = echo && t >= 0 ? gain * (*echo->played)[static_cast<std::size_t>(t) % echo->played->size()] : 0.0f;
        chunk[i] = toShort(voice[i] + heard);
    }
    if (!canceller) {
        conditioner.hear(chunk.data(), count);
        return;
    }
    // The reference must be fed before the canceller hears the chunk.
    play(at + count + outputBuffer);
    canceller->hear(chunk.data(), count);
}

} // namespace corpus
