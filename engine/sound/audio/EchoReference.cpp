/*
 * Passes mono frames from one thread to another through a ring: `written` publishes them after
 * they are stored, and the reader's own cursor follows it.
 */
#include "engine/sound/audio/EchoReference.h"

#include <algorithm>

namespace audio {

void EchoReference::play(const float* stereo, std::size_t count)
{
    const uint64_t at = written.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i)
        frames[(at + i) % capacity] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    written.store(at + count, std::memory_order_release);
}

bool EchoReference::take(float* mono, std::size_t count)
{
    const uint64_t newest = written.load(std::memory_order_acquire);
    // Zeros handed out move the cursor past `newest`; the min keeps this unsigned difference from
    // wrapping.
    const uint64_t behind = newest - std::min(newest, cursor);
    const bool inStep = started && cursor + count <= newest && behind <= mostBehind;
    // With newest 10000 and count 480 it restarts at 7472, leaving 2048 frames unread afterwards.
    if (!inStep)
        cursor = newest - std::min<uint64_t>(newest, margin + count);
    started = true;
    for (std::size_t i = 0; i < count; ++i, ++cursor)
        mono[i] = cursor < newest ? frames[cursor % capacity] : 0.0f;
    return inStep;
}

} // namespace audio
