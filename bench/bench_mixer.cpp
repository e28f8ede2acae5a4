// What mixing costs the sound card's thread: one second of audio with every channel busy,
// in the blocks the device asks for. "core" is the share of one core that this takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/Sound.h"

namespace {

constexpr int channels = 200;
constexpr std::size_t block = 512;

void BM_MixOneSecond(benchmark::State& state)
{
    const int soundChannels = static_cast<int>(state.range(0));
    const bool sixteenBits = state.range(1) == 16;
    std::vector<float> pcm(48000 * static_cast<std::size_t>(soundChannels));
    for (std::size_t n = 0; n < pcm.size(); ++n)
        pcm[n] = 0.2f * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(n) / pcm.size()));
    std::vector<int16_t> shorts(pcm.size());
    for (std::size_t n = 0; n < pcm.size(); ++n)
        shorts[n] = static_cast<int16_t>(std::lround(pcm[n] * 32768.0f));
    // The game's files are 16-bit and kept so; floats are what deeper files keep.
    const audio::Sound sound = sixteenBits
                                   ? audio::Sound(std::make_unique<audio::Pcm>(std::move(shorts), soundChannels, 44100, true))
                                   : audio::Sound(std::move(pcm), soundChannels, 44100, true);

    audio::Mixer mixer;
    mixer.setVoiceCount(channels);
    for (int i = 0; i < channels; ++i) {
        int index = 0;
        uint32_t generation = 0;
        mixer.start(&sound, false, &index, &generation);
        // Every voice transposed differently, as the essences' pools do, and panned.
        mixer.with(index, generation, [i](audio::Voice& v) {
            v.frequency *= 0.5f + static_cast<float>(i) / channels;
            v.pan = static_cast<float>(i % 21) / 10.0f - 1.0f;
            v.volume = 0.5f;
        });
    }
    std::vector<float> out(2 * block);
    for (auto _ : state) {
        for (std::size_t done = 0; done < static_cast<std::size_t>(audio::Mixer::sampleRate); done += block)
            mixer.mix(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    // One iteration is one second of audio, so its time is the share of a core.
    state.counters["core"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MixOneSecond)
    ->ArgsProduct({{1, 2}, {16, 32}})
    ->ArgNames({"soundChannels", "bits"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
