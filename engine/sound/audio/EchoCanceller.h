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
// Until the delay is known a long filter covers the whole way, on the reference as it comes.
// Once it is, a short one learns what follows the delay on the held-back reference: fewer taps
// settle closer to the true path, so that the game's pure held notes leave no residue that
// reads as a voice (the long one leaves bursts of them), and cost less. The long one keeps
// cancelling while the short one learns, then rests until a new delay is found.
//
// Works in hops of the conditioner's length, so that the voice is not held back any longer.
// Runs on the thread that captures; it never allocates after construction.
class EchoCanceller {
public:
    // The longest way from a mixed frame to the microphone that the filter learns (341 ms):
    // the output's buffer (64 ms), the read margin of the reference, the device's own delay of
    // up to 200 ms and the room's reverberation. It covers the way before the delay is known.
    static constexpr std::size_t tail = 16 * 1024;
    // The way after the delay (90 ms): the reflections and reverberation of a room.
    static constexpr std::size_t tailAfterDelay = 9 * VoiceConditioner::hop;
    // How long the short filter learns beside the long one before it takes over (250 ms).
    static constexpr std::size_t learningHops = 25;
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
    void restartAfterDelay();
    void holdBack();

    EchoReference& played;
    VoiceConditioner& next;
    SpeexEchoState_* whole;       // the whole way, before the delay is known
    SpeexEchoState_* afterDelay;  // the way after the delay, once it is
    SpeexPreprocessState_* residual;
    std::size_t learnt = 0;       // hops the short filter has learnt since the delay was found
    std::size_t filled = 0;
    std::array<int16_t, hop> heard{};
    std::array<float, hop> reference{};
    EchoDelay delay;
    std::vector<float> line;  // the reference's last frames, to hold it back from
    std::size_t lineAt = 0;
    std::array<float, hop> heldBack{};
    std::array<int16_t, hop> playedHop{};
    std::array<int16_t, hop> cleaned{};
    std::array<int16_t, hop> learning{};  // the short filter's output while the long one's is used
};

} // namespace audio
