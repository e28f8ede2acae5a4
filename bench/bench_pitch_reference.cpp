// Our voice analysis (spectrum and first pronounced peak) beside a well-known pitch tracker,
// aubio's "yinfft", on the same 48 kHz test voices: the cost of one frame's analysis, and how
// far each lands from the sung pitch. Ours answers a bin, whose centre frequency is its pitch;
// aubio answers hertz. aubio runs with our window (16384 samples) and with its usual 2048.
//
// Before the timings the program prints, for each harmonic test voice from 80 to 1000 Hz, the
// error of each detector in cents, then a summary per detector: median and worst error over
// the voices that were not octave errors, and how many octave or other gross errors it made.
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/Spectrum.h"
#include "engine/sound/audio/System.h"
#include "game/voice/Microphone.h"

namespace {

constexpr int rate = 48000;
constexpr int hop = rate / 30;  // one game frame of audio
constexpr double binWidth = double(rate) / audio::Spectrum::points;

// A sung note: harmonics of f0 with a timbre, optionally a vibrato, over a little noise.
struct Timbre {
    const char* name;
    std::vector<double> partials;  // relative amplitudes of harmonics 1, 2, ...
    double vibratoCents;           // depth, at 5.5 Hz
};

const std::vector<Timbre>& timbres()
{
    static const std::vector<Timbre> all = {
        {"bright", {1, 1 / 2., 1 / 3., 1 / 4., 1 / 5., 1 / 6., 1 / 7., 1 / 8.}, 0},
        {"soft-fundamental", {0.2, 1, 0.7, 0.5, 0.3, 0.2, 0.1}, 0},
        {"vibrato", {1, 0.6, 0.4, 0.25, 0.15, 0.1}, 30},
    };
    return all;
}

// The test pitches: 16 steps of equal ratio from 80 to 1000 Hz.
std::vector<double> testPitches()
{
    std::vector<double> pitches;
    for (int i = 0; i < 16; ++i)
        pitches.push_back(80.0 * std::pow(1000.0 / 80.0, i / 15.0));
    return pitches;
}

// One second at half of full scale, as the sound card hands it over (16-bit).
std::vector<int16_t> sing(const Timbre& timbre, double f0)
{
    std::vector<double> wave(rate);
    double phase = 0;
    unsigned noise = 12345;
    double peak = 0;
    for (int n = 0; n < rate; ++n) {
        const double t = double(n) / rate;
        const double f = f0 * std::pow(2.0, timbre.vibratoCents / 1200 * std::sin(2 * M_PI * 5.5 * t));
        phase += 2 * M_PI * f / rate;
        double s = 0;
        for (std::size_t k = 0; k < timbre.partials.size(); ++k)
            if (f0 * double(k + 1) < rate / 2)
                s += timbre.partials[k] * std::sin(double(k + 1) * phase);
        wave[n] = s;
        peak = std::max(peak, std::abs(s));
    }
    std::vector<int16_t> pcm(rate);
    for (int n = 0; n < rate; ++n) {
        noise = noise * 1103515245u + 12345u;
        const double hiss = 0.003 * (double((noise >> 16) & 0x7fff) / 16384.0 - 1.0);  // about -50 dB
        pcm[n] = static_cast<int16_t>(std::lround((0.5 * wave[n] / peak + hiss) * 32767));
    }
    return pcm;
}

audio::System* soundSystem()
{
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "bench");
    return GameManager::getSoundSystem();
}

// Our analysis: the microphone has just recorded the second, its cursor is back at the start,
// and the spectrum is that of the 16384 samples before it, the last ones sung.
class OurDetector {
public:
    OurDetector() : system(soundSystem()) { microphone.recordStart(0); }
    ~OurDetector()
    {
        microphone.recordStop();
        microphone.stop();
    }
    void hear(const std::vector<int16_t>& pcm)
    {
        system->getMixer().record(pcm.data(), pcm.size());
        system->advance(pcm.size());
    }
    int bin() { return microphone.findPeak(10); }
    double hertz() { return bin() * binWidth; }

private:
    audio::System* system;
    Microphone microphone;
};

class AubioDetector {
public:
    explicit AubioDetector(unsigned window)
        : pitch(new_aubio_pitch("yinfft", window, hop, rate)), in(new_fvec(hop)), out(new_fvec(1))
    {
        aubio_pitch_set_unit(pitch, "Hz");
    }
    ~AubioDetector()
    {
        del_aubio_pitch(pitch);
        del_fvec(in);
        del_fvec(out);
    }
    AubioDetector(const AubioDetector&) = delete;
    AubioDetector& operator=(const AubioDetector&) = delete;

    // One frame's worth of samples in, the estimate over the window that ends with them out.
    double step(const int16_t* samples)
    {
        for (int i = 0; i < hop; ++i)
            fvec_set_sample(in, samples[i] / 32768.0f, i);
        aubio_pitch_do(pitch, in, out);
        return fvec_get_sample(out, 0);
    }
    double hear(const std::vector<int16_t>& pcm)
    {
        double f = 0;
        for (std::size_t n = 0; n + hop <= pcm.size(); n += hop)
            f = step(pcm.data() + n);
        return f;
    }

private:
    aubio_pitch_t* pitch;
    fvec_t* in;
    fvec_t* out;
};

double cents(double estimate, double truth)
{
    return estimate > 0 ? 1200 * std::log2(estimate / truth) : -1e9;
}

// Within 100 cents of the sung pitch: right (its error counts). Within 100 cents of another
// octave: an octave error. Anything else (no answer, a fifth, a twelfth...): a gross error.
struct Score {
    std::vector<double> errors;
    int octave = 0;
    int gross = 0;

    void add(double e)
    {
        if (std::abs(e) < 100) {
            errors.push_back(std::abs(e));
            return;
        }
        const double octaves = std::round(e / 1200);
        if (octaves != 0 && std::abs(e - 1200 * octaves) < 100)
            ++octave;
        else
            ++gross;
    }
    double median() const
    {
        if (errors.empty())
            return NAN;
        std::vector<double> sorted = errors;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double worst() const { return errors.empty() ? NAN : *std::max_element(errors.begin(), errors.end()); }
};

struct Accuracy {
    Score ours, aubioLong, aubioShort;
};

Accuracy& accuracy()
{
    static Accuracy result;
    return result;
}

void measureAccuracy()
{
    OurDetector ours;
    Accuracy& a = accuracy();
    std::printf("Pitch accuracy, error in cents (ours: the centre of the bin found; 'oct' or 'gross' marks a miss)\n");
    std::printf("%-17s %8s | %5s %9s %8s | %9s %8s | %9s %8s\n", "voice", "f0 Hz", "bin", "ours Hz", "cents",
                "yin16k Hz", "cents", "yin2k Hz", "cents");
    for (const Timbre& timbre : timbres()) {
        for (double f0 : testPitches()) {
            const std::vector<int16_t> pcm = sing(timbre, f0);
            ours.hear(pcm);
            const int bin = ours.bin();
            AubioDetector aubioLong(audio::Spectrum::points);
            AubioDetector aubioShort(2048);
            const double fLong = aubioLong.hear(pcm);
            const double fShort = aubioShort.hear(pcm);
            const double eOurs = cents(bin * binWidth, f0);
            const double eLong = cents(fLong, f0);
            const double eShort = cents(fShort, f0);
            a.ours.add(eOurs);
            a.aubioLong.add(eLong);
            a.aubioShort.add(eShort);
            std::printf("%-17s %8.1f | %5d %9.1f %8.1f | %9.1f %8.1f | %9.1f %8.1f\n", timbre.name, f0, bin,
                        bin * binWidth, eOurs, fLong, eLong, fShort, eShort);
        }
    }
    std::printf("\n%-28s %14s %13s %8s %6s\n", "detector", "median |cents|", "worst |cents|", "octave", "gross");
    const auto row = [](const char* name, const Score& s) {
        std::printf("%-28s %14.1f %13.1f %8d %6d\n", name, s.median(), s.worst(), s.octave, s.gross);
    };
    row("ours (spectrum + findPeak)", a.ours);
    row("aubio yinfft, 16384 window", a.aubioLong);
    row("aubio yinfft, 2048 window", a.aubioShort);
    std::printf("\n");
    std::fflush(stdout);
}

void reportAccuracy(benchmark::State& state, const Score& score)
{
    state.counters["medianCents"] = score.median();
    state.counters["worstCents"] = score.worst();
    state.counters["octaveErrors"] = score.octave;
    state.counters["grossErrors"] = score.gross;
}

// One frame of our analysis on a sung 220 Hz note.
void BM_OursPerFrame(benchmark::State& state)
{
    OurDetector ours;
    ours.hear(sing(timbres()[0], 220));
    for (auto _ : state)
        benchmark::DoNotOptimize(ours.bin());
    reportAccuracy(state, accuracy().ours);
}
BENCHMARK(BM_OursPerFrame)->Unit(benchmark::kMicrosecond);

// One frame of aubio: a new frame of samples in, one estimate out.
void BM_AubioYinFftPerFrame(benchmark::State& state)
{
    const unsigned window = static_cast<unsigned>(state.range(0));
    AubioDetector aubio(window);
    const std::vector<int16_t> pcm = sing(timbres()[0], 220);
    aubio.hear(pcm);
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(aubio.step(pcm.data() + n));
        n = (n + hop) % (pcm.size() - hop);
    }
    reportAccuracy(state, window == audio::Spectrum::points ? accuracy().aubioLong : accuracy().aubioShort);
}
BENCHMARK(BM_AubioYinFftPerFrame)->Arg(audio::Spectrum::points)->Arg(2048)->ArgName("window")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("TIDES_AUDIO", "manual", 1);
    benchmark::Initialize(&argc, argv);
    measureAccuracy();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
