#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <vector>

#include "engine/sound/audio/EchoDelay.h"
#include "engine/sound/audio/VoiceConditioner.h"

struct SpeexEchoState_;
struct SpeexPreprocessState_;

namespace audio {

class EchoReference;

// Takes the game's own sound out of what the microphone hears, before the voice is looked for:
// laptop speakers beside the microphone would otherwise raise waves with nobody singing. The
// mixer knows exactly what it played (EchoReference); the reference is held back by the delay
// the sound takes to come back (EchoDelay), an adaptive filter (libspeexdsp's) learns the rest of
// the way, the room included, and subtracts it; what it cannot learn is turned down where the
// played sound is louder than the rest.
//
// Works in hops of the conditioner's length, so that the voice is not held back any longer.
// Runs on the thread that captures; it never allocates after construction.
class EchoCanceller {
public:
    // The longest way from a mixed frame to the microphone that the filter learns (341 ms):
    // the output's buffer (64 ms), the read margin of the reference, the device's own delay of
    // up to 200 ms and the room's reverberation. It covers the way before the delay is known.
    static constexpr std::size_t tail = 16 * 1024;
    // The reference is held back a little less than the delay found (5 ms), so that an echo
    // found a little early still comes after its reference.
    static constexpr std::size_t earlier = 240;

    EchoCanceller(EchoReference& played, VoiceConditioner& next);
    ~EchoCanceller();
    EchoCanceller(const EchoCanceller&) = delete;
    EchoCanceller& operator=(const EchoCanceller&) = delete;

    // Captured samples, any count; the cleaned ones go on to the conditioner.
    void hear(const int16_t* mono, std::size_t count);

private:
    static constexpr std::size_t hop = VoiceConditioner::hop;
    void cancelHop();
    void holdBack();

    EchoReference& played;
    VoiceConditioner& next;
    SpeexEchoState_* echo;
    SpeexPreprocessState_* residual;
    std::size_t filled = 0;
    std::array<int16_t, hop> heard{};
    std::array<float, hop> reference{};
    EchoDelay delay;
    std::vector<float> line;  // the reference's last frames, to hold it back from
    std::size_t lineAt = 0;
    std::array<float, hop> heldBack{};
    std::array<int16_t, hop> playedHop{};
    std::array<int16_t, hop> cleaned{};
};

} // namespace audio
