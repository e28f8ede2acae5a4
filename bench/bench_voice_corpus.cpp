// Recorded voices through the game's reading, before and after the capture's conditioning:
// the accuracy table of every voice under every microphone condition, raw and conditioned,
// then the cost of one frame's whole analysis (conditioning, spectrum, peak search), with a
// voice and in silence.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "VoiceCorpus.h"
#include "engine/core/GameManager.h"
#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"
#include "game/voice/Microphone.h"

namespace {

constexpr std::size_t frameSamples = 48000 / 30;

void printTables()
{
    for (bool conditioned : {false, true}) {
        std::printf("\n%s\n%s\n", conditioned ? "Conditioned capture:" : "Raw capture:", corpus::tableHeader().c_str());
        for (const corpus::Voice& voice : corpus::voices()) {
            const corpus::Render r = corpus::render(voice, TIDES_CORPUS_DIR);
            for (const corpus::Condition& c : corpus::conditions())
                std::printf("%s\n", corpus::tableRow(voice.name, c, corpus::read(corpus::hear(r, c), r, conditioned)).c_str());
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

// One game frame: a frame's worth of the choir (in pink noise), or of silence, through the
// conditioning into the record buffer, then the spectrum and the peak search. Silence must
// cost no more than a voice.
void BM_ConditionedFrameAnalysis(benchmark::State& state)
{
    const bool silence = state.range(0) != 0;
    const corpus::Render r = corpus::render(corpus::voices()[0], TIDES_CORPUS_DIR);
    const std::vector<float> heard = corpus::hear(r, {-26.0f, corpus::Noise::Pink, 10.0f});
    std::vector<int16_t> pcm(heard.size());
    for (std::size_t i = 0; i < heard.size() && !silence; ++i)
        pcm[i] = static_cast<int16_t>(std::lround(heard[i] * 32767));
    audio::System* system = GameManager::getSoundSystem();
    audio::VoiceConditioner conditioner(system->getMixer(), 0);
    Microphone microphone;
    microphone.recordStart(0);
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + frameSamples > pcm.size())
            at = 0;
        conditioner.hear(pcm.data() + at, frameSamples);
        at += frameSamples;
        // The mixer's own work (playing the buffer on) belongs to the audio thread.
        state.PauseTiming();
        system->advance(frameSamples);
        state.ResumeTiming();
        float loudness = 0;
        benchmark::DoNotOptimize(microphone.findPeak(10, &loudness));
    }
    microphone.recordStop();
    microphone.stop();
}
BENCHMARK(BM_ConditionedFrameAnalysis)->Arg(0)->Arg(1)->ArgName("silence")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The manual clock: the record buffer plays on exactly as far as the frames fed.
    setenv("TIDES_AUDIO", "manual", 1);
    GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "bench");
    ::benchmark::Initialize(&argc, argv);
    printTables();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
