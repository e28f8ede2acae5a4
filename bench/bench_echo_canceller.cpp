// The capture's echo canceller: one 10 ms hop of what the microphone hears, the game's sound
// (noise and a held note) played and heard back 100 ms later, through the delay search, the
// adaptive filter and the residual suppressor, into the conditioner.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/EchoCanceller.h"
#include "engine/sound/audio/EchoReference.h"
#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"

namespace {

constexpr std::size_t hop = audio::VoiceConditioner::hop;
constexpr std::size_t echoFrames = 4800;

audio::System* soundSystem()
{
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "bench");
    return GameManager::getSoundSystem();
}

void BM_EchoCancellerHop(benchmark::State& state)
{
    audio::VoiceConditioner conditioner(soundSystem()->getMixer(), 0);
    auto reference = std::make_unique<audio::EchoReference>();
    auto canceller = std::make_unique<audio::EchoCanceller>(*reference, conditioner);
    // Ten seconds of the game's sound, looped: a sea of noise and a note.
    std::mt19937 random(5);
    std::normal_distribution<float> sea(0.0f, 0.05f);
    std::vector<float> played(480000);
    for (std::size_t i = 0; i < played.size(); ++i)
        played[i] = sea(random) + 0.2f * float(std::sin(2 * M_PI * 330.0 * double(i) / 48000));
    std::vector<float> stereo(2 * hop);
    std::vector<int16_t> heard(hop);
    std::size_t at = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < hop; ++i) {
            const float s = played[(at + audio::EchoReference::margin + i) % played.size()];
            stereo[2 * i] = stereo[2 * i + 1] = s;
            heard[i] = static_cast<int16_t>(
                std::lround(0.3f * played[(at + played.size() - echoFrames + i) % played.size()] * 32767));
        }
        reference->play(stereo.data(), hop);
        canceller->hear(heard.data(), hop);
        at += hop;
    }
}
BENCHMARK(BM_EchoCancellerHop)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
