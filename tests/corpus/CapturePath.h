#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {
class EchoCanceller;
class EchoReference;
class VoiceConditioner;
}

// The game heard through its own microphone, as from laptop speakers beside it.
namespace corpus {

// The played sound reaching the microphone `delayMs` after the speakers play it, `gainDb`
// down; it starts over when it runs out. `cancelled` false hears it with no canceller. The
// canceller learns the way from speakers to microphone in its first seconds, while a level
// shows its first page: frames before `learntAfter` seconds count in no loudness figure.
struct Echo {
    const std::vector<float>* played;
    double delayMs;
    float gainDb;
    bool cancelled = true;
    double learntAfter = 0;
};

// The capture as the sound card's is: what is heard (the voice and, given one, the echo) goes
// through the echo canceller, fed the played sound as the mixer feeds it, to the conditioner.
class CapturePath {
public:
    CapturePath(const Echo* echo, audio::VoiceConditioner& conditioner);
    ~CapturePath();
    // `count` samples of the voice from frame `at` on.
    void hear(const float* voice, std::size_t count, std::size_t at);

private:
    void play(std::size_t until);

    const Echo* echo;
    audio::VoiceConditioner& conditioner;
    std::unique_ptr<audio::EchoReference> reference;
    std::unique_ptr<audio::EchoCanceller> canceller;
    std::vector<int16_t> chunk;
    std::size_t played = 0;  // speaker frames handed to the reference
};

} // namespace corpus
