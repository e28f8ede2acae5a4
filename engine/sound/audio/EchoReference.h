#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace audio {

// What went to the speakers, kept for the echo canceller: the mixer writes each block it hands
// to the device, the capture thread reads it back in step with what the microphone hears. One
// writer and one reader, no lock: neither audio callback may wait for the other.
class EchoReference {
public:
    // Two seconds: far more than any delay between the two streams.
    static constexpr std::size_t capacity = 1 << 17;
    // How far behind the newest mixed frame the reader starts (43 ms): both callbacks come a
    // block at a time, and the reader must never reach a frame not yet written. A frame mixed is
    // heard at least the output's buffer later (64 ms), so the reference still comes before
    // its echo.
    static constexpr std::size_t margin = 2048;
    // Past this much behind the newest frame the two streams have slipped (a stall, a device
    // that started late): the reader catches up.
    static constexpr std::size_t mostBehind = margin + 48000 / 10;

    // The writer: interleaved stereo frames as the speakers get them, kept as mono.
    void play(const float* stereo, std::size_t frames);

    // The reader: the `count` played frames that follow those it read last (count at most margin).
    // Zeros stand for frames never played. False when the reader had to jump to stay in step,
    // so that whatever learnt the echo's path must start again.
    bool take(float* mono, std::size_t count);

private:
    std::array<float, capacity> frames{};
    std::atomic<uint64_t> written{0};
    uint64_t cursor = 0;
    bool started = false;
};

} // namespace audio
