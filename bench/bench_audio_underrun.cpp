// A minute of sound (after three seconds for the stream to settle) with every one of the 200 channels busy, while the main thread does what a
// play frame does to the audio layer 30 times a second (every channel's volume, pan and pitch
// changed, the microphone's spectrum read, a few sounds started). It counts the blocks that
// reached the output too late: an underrun is a gap the player hears.
//
// With a sound card (PortAudio opens the default output; scripts/run-benchmarks provides a
// private PulseAudio server for it) the card's own underflow reports count, and so does any
// block whose mixing took longer than the block lasts. Without one, a thread paced by the
// clock asks for the blocks as a card would, and a block counts when it is ready after the
// previous one has finished playing. Either way "lostMs" is the time between the first and
// the last request that the blocks delivered do not cover. TIDES_BENCH_SECONDS shortens the minute.
#include <portaudio.h>
#include <pthread.h>
#include <sched.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/PortAudioStreams.h"
#include "engine/sound/audio/Sound.h"
#include "engine/sound/audio/System.h"
#include "game/voice/Microphone.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long block = 512;  // frames per block, as the game's own output asks
constexpr double blockSeconds = double(block) / audio::Mixer::sampleRate;

int seconds()
{
    const char* text = std::getenv("TIDES_BENCH_SECONDS");
    const int s = text ? std::atoi(text) : 0;
    return s > 0 ? s : 60;
}

// What the output side saw; written by the audio thread, read when the run is over.
struct Watch {
    audio::Mixer* mixer = nullptr;
    // Off while a new stream settles (a new PulseAudio stream stalls for about 1.5 s at first).
    std::atomic<bool> measuring{false};
    std::atomic<long> blocks{0};
    std::atomic<long> underruns{0};
    std::atomic<long> slowMixes{0};
    std::atomic<long long> worstMixNs{0};
    std::atomic<long long> totalMixNs{0};
    std::atomic<long long> firstNs{0};
    std::atomic<long long> lastNs{0};
    std::atomic<long long> framesMixed{0};
    std::atomic<long> lastFrames{0};

    void mixTimed(float* out, unsigned long frames)
    {
        if (!measuring) {
            mixer->mix(out, frames);
            return;
        }
        const Clock::time_point start = Clock::now();
        const long long at = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        if (blocks == 0)
            firstNs = at;
        lastNs = at;
        mixer->mix(out, frames);
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        totalMixNs += ns;
        long long worst = worstMixNs.load();
        while (ns > worst && !worstMixNs.compare_exchange_weak(worst, ns)) {
        }
        if (ns > static_cast<long long>(blockSeconds * frames / block * 1e9))
            ++slowMixes;
        ++blocks;
        framesMixed += static_cast<long long>(frames);
        lastFrames = static_cast<long>(frames);
    }

    // Time between the first and the last request that no block filled: the card went on
    // playing silence. Whatever the device says of its own underflows, this is what was heard.
    double lostMs() const
    {
        if (blocks < 2)
            return 0;
        const double span = double(lastNs - firstNs) / 1e6;
        const double lastBlockMs = 1e3 * double(lastFrames) / audio::Mixer::sampleRate;
        return span - (1e3 * double(framesMixed) / audio::Mixer::sampleRate - lastBlockMs);
    }
};

int playBlock(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
              PaStreamCallbackFlags flags, void* user)
{
    Watch& watch = *static_cast<Watch*>(user);
    watch.mixTimed(static_cast<float*>(output), frames);
    if ((flags & paOutputUnderflow) && watch.measuring)
        ++watch.underruns;
    return paContinue;
}

int hearBlock(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
              PaStreamCallbackFlags, void* user)
{
    if (input)
        static_cast<Watch*>(user)->mixer->record(static_cast<const int16_t*>(input), frames);
    return paContinue;
}

// The sound card: PortAudio's default output and input, or null when there is none.
class Card {
public:
    explicit Card(Watch& watch)
    {
        if (!audio::startPortAudio())
            return;
        if (audio::openOutputStream(&output, playBlock, &watch) != paNoError || Pa_StartStream(output) != paNoError) {
            close(output);
            return;
        }
        if (audio::openInputStream(&input, hearBlock, &watch) != paNoError || Pa_StartStream(input) != paNoError)
            close(input);
    }
    // What the output stream holds ahead of the speaker, in ms.
    double outputLatencyMs() const { return output ? 1e3 * Pa_GetStreamInfo(output)->outputLatency : 0; }
    ~Card()
    {
        close(output);
        close(input);
    }
    bool isOpen() const { return output != nullptr; }

private:
    static void close(PaStream*& stream)
    {
        if (!stream)
            return;
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
        stream = nullptr;
    }
    PaStream* output = nullptr;
    PaStream* input = nullptr;
};

// A card-like consumer without a card: block n is asked for at start + n blocks and must be
// mixed before start + n + 1 blocks. Runs at real-time priority when it may, as audio threads do.
class PacedOutput {
public:
    explicit PacedOutput(Watch& watch) : watch(watch), thread([this] { run(); }) {}
    ~PacedOutput()
    {
        stopping = true;
        thread.join();
    }
    bool isRealTime() const { return realTime; }

private:
    void run()
    {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        std::vector<float> out(2 * block);
        std::vector<int16_t> heard(block);
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        const long long origin = start.tv_sec * 1000000000LL + start.tv_nsec;
        const long long period = static_cast<long long>(blockSeconds * 1e9);
        for (long long n = 0; !stopping; ++n) {
            const long long asked = origin + n * period;
            timespec wake{static_cast<time_t>(asked / 1000000000LL), static_cast<long>(asked % 1000000000LL)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
            watch.mixer->record(heard.data(), heard.size());
            watch.mixTimed(out.data(), block);
            timespec done{};
            clock_gettime(CLOCK_MONOTONIC, &done);
            if (watch.measuring && done.tv_sec * 1000000000LL + done.tv_nsec > asked + period)
                ++watch.underruns;
        }
    }

    Watch& watch;
    std::atomic<bool> stopping{false};
    std::atomic<bool> realTime{false};
    std::thread thread;
};

// Sounds like the game's: short mono and stereo loops, played at many pitches and pans.
std::vector<std::unique_ptr<audio::Sound>> makeSounds()
{
    std::vector<std::unique_ptr<audio::Sound>> sounds;
    for (int channels = 1; channels <= 2; ++channels) {
        std::vector<float> pcm(44100 * static_cast<std::size_t>(channels));
        for (std::size_t n = 0; n < pcm.size(); ++n)
            pcm[n] = 0.05f * static_cast<float>(std::sin(2 * M_PI * 330.0 * double(n / channels) / 44100.0));
        sounds.push_back(std::make_unique<audio::Sound>(pcm, channels, 44100, true));
    }
    return sounds;
}

struct Handle {
    int index = -1;
    uint32_t generation = 0;
};

// One play frame's worth of audio calls from the main thread.
void playFrame(audio::Mixer& mixer, std::vector<Handle>& handles, const std::vector<std::unique_ptr<audio::Sound>>& sounds,
               Microphone& microphone, long frame)
{
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const float wobble = static_cast<float>(std::sin(0.1 * double(frame) + double(i)));
        mixer.with(handles[i].index, handles[i].generation, [wobble](audio::Voice& v) {
            v.volume = 0.3f + 0.2f * wobble;
            v.pan = wobble;
            v.frequency = 44100.0f * (1.0f + 0.3f * wobble);
        });
    }
    // A few sounds end and new ones begin every frame, as essences sing and go quiet.
    for (int k = 0; k < 3; ++k) {
        Handle& h = handles[static_cast<std::size_t>(frame * 3 + k) % handles.size()];
        mixer.with(h.index, h.generation, [](audio::Voice& v) { v.playing = false; });
        mixer.start(sounds[static_cast<std::size_t>(k % 2)].get(), false, &h.index, &h.generation);
    }
    float loudness = 0;
    benchmark::DoNotOptimize(microphone.findPeak(10, &loudness));
}

void BM_NoUnderrunMinute(benchmark::State& state)
{
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "bench");
    audio::Mixer& mixer = GameManager::getSoundSystem()->getMixer();
    const std::vector<std::unique_ptr<audio::Sound>> sounds = makeSounds();
    Microphone microphone;
    microphone.recordStart(0);
    std::vector<Handle> handles(static_cast<std::size_t>(mixer.getVoiceCount() - 1));
    for (std::size_t i = 0; i < handles.size(); ++i)
        mixer.start(sounds[i % 2].get(), false, &handles[i].index, &handles[i].generation);

    Watch watch;
    watch.mixer = &mixer;
    long frames = 0;
    bool onCard = false;
    bool realTime = false;
    double latencyMs = 0;
    for (auto _ : state) {
        Card card(watch);
        onCard = card.isOpen();
        latencyMs = card.outputLatencyMs();
        std::unique_ptr<PacedOutput> paced = onCard ? nullptr : std::make_unique<PacedOutput>(watch);
        const Clock::time_point start = Clock::now();
        const Clock::time_point settled = start + std::chrono::seconds(3);
        const Clock::time_point end = settled + std::chrono::seconds(seconds());
        for (Clock::time_point next = start; next < end; next += std::chrono::milliseconds(33)) {
            watch.measuring = next >= settled;
            playFrame(mixer, handles, sounds, microphone, frames);
            frames += watch.measuring ? 1 : 0;
            std::this_thread::sleep_until(next + std::chrono::milliseconds(33));
        }
        watch.measuring = false;
        realTime = paced && paced->isRealTime();
    }
    microphone.recordStop();
    microphone.stop();
    state.SetLabel(onCard ? "sound card" : realTime ? "paced thread, real-time" : "paced thread");
    state.counters["blocks"] = double(watch.blocks);
    state.counters["underruns"] = double(watch.underruns);
    state.counters["slowMixes"] = double(watch.slowMixes);
    state.counters["worstMixMs"] = double(watch.worstMixNs) / 1e6;
    state.counters["meanMixMs"] = watch.blocks ? double(watch.totalMixNs) / double(watch.blocks) / 1e6 : 0;
    state.counters["lostMs"] = watch.lostMs();
    state.counters["blockMs"] = watch.blocks ? 1e3 * double(watch.framesMixed) / double(watch.blocks) / audio::Mixer::sampleRate
                                             : blockSeconds * 1e3;
    state.counters["outputLatencyMs"] = latencyMs;
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_NoUnderrunMinute)->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The system's own device stays idle: this program is the card's consumer.
    setenv("TIDES_AUDIO", "manual", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
