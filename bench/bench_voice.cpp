// The play screen's per-frame voice analysis: the microphone buffer's spectrum and the peak
// search, for a sung note and for silence (where the search visits every bin); first as the
// transform of the buffer (a channel without the capture's reading), then as the capture's
// reading shows it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/System.h"
#include "game/voice/Microphone.h"

namespace {

audio::System* soundSystem()
{
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "bench");
    return GameManager::getSoundSystem();
}

// One second of a note with overtones, or of silence, as the sound card would deliver it.
void singInto(audio::System* system, double f0)
{
    std::vector<int16_t> samples(48000);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        double s = 0;
        for (int k = 1; k <= 4; ++k)
            s += 0.4 / k * std::sin(2 * M_PI * f0 * k * static_cast<double>(n) / 48000.0);
        samples[n] = static_cast<int16_t>(s * 32767 * 0.5);
    }
    system->getMixer().record(samples.data(), samples.size());
    system->advance(samples.size());
}

void analyse(benchmark::State& state, double f0)
{
    audio::System* system = soundSystem();
    Microphone microphone;
    microphone.recordStart(0);
    singInto(system, f0);
    int bin = 0;
    for (auto _ : state) {
        float loudness = 0;
        bin = microphone.findPeak(10, &loudness);
        benchmark::DoNotOptimize(loudness);
    }
    state.counters["bin"] = bin;
    microphone.recordStop();
    microphone.stop();
}

void BM_VoiceAnalysisSungNote(benchmark::State& state)
{
    analyse(state, 220.0);
}

void BM_VoiceAnalysisSilence(benchmark::State& state)
{
    analyse(state, 0.0);
}

// The spectrum made from the capture's reading (see Mixer::hear): no transform.
void BM_VoiceAnalysisHeard(benchmark::State& state)
{
    audio::System* system = soundSystem();
    Microphone microphone;
    microphone.recordStart(0);
    system->getMixer().hear(static_cast<float>(state.range(0)), 0.5f);
    int bin = 0;
    for (auto _ : state) {
        float loudness = 0;
        bin = microphone.findPeak(10, &loudness);
        benchmark::DoNotOptimize(loudness);
    }
    state.counters["bin"] = bin;
    microphone.recordStop();
    microphone.stop();
}

} // namespace

BENCHMARK(BM_VoiceAnalysisSungNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VoiceAnalysisSilence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VoiceAnalysisHeard)->Arg(220)->Arg(0)->ArgName("hz")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("TIDES_AUDIO", "manual", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
