#include "engine/sound/audio/BandEchoFilter.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// How far each hop moves a band's weights toward what would have taken its echo out: fast
// enough to follow a drifting clock, slow enough that a voice in the band barely moves them.
constexpr float stepSize = 0.5f;
// Keeps the step small where the reference is nearly silent (in the transform's units for
// 16-bit samples: about -100 dBFS).
constexpr float silentPower = 1e4f;
// The outputs' powers compared per band are followed over about 100 ms.
constexpr float comparing = 0.05f;
// Until the game is known to be heard back (a delay found), this filter's output is only taken
// in a band where it takes out at least this much of what was heard (10 dB): where the game
// is not heard at all (headphones) it fits the bands of a voice to a reference that has
// nothing to do with it, by a few decibels, enough to move a low note's reading.
constexpr float echoTakenOut = 10.0f;

fftwf_plan forward(float* frame, fftwf_complex* spectrum, std::size_t size)
{
    return fftwf_plan_dft_r2c_1d(int(size), frame, spectrum, FFTW_ESTIMATE);
}

std::complex<float> at(const fftwf_complex* spectrum, std::size_t k)
{
    return {spectrum[k][0], spectrum[k][1]};
}

int16_t toShort(float sample)
{
    return static_cast<int16_t>(std::lround(std::clamp(sample, -32768.0f, 32767.0f)));
}

} // namespace

BandEchoFilter::BandEchoFilter()
    : frame(fftwf_alloc_real(window)), playedBands(fftwf_alloc_complex(bins)), heardBands(fftwf_alloc_complex(bins)),
      filteredBands(fftwf_alloc_complex(bins)), playedPlan(forward(frame, playedBands, window)),
      heardPlan(forward(frame, heardBands, window)), filteredPlan(forward(frame, filteredBands, window)),
      backPlan(fftwf_plan_dft_c2r_1d(int(window), filteredBands, frame, FFTW_ESTIMATE))
{
    // Windowed in and out: the squares of two overlapping halves sum to one.
    for (std::size_t i = 0; i < window; ++i)
        shape[i] = float(std::sin(M_PI * (double(i) + 0.5) / double(window)));
}

BandEchoFilter::~BandEchoFilter()
{
    for (fftwf_plan plan : {backPlan, filteredPlan, heardPlan, playedPlan})
        fftwf_destroy_plan(plan);
    for (fftwf_complex* spectrum : {filteredBands, heardBands, playedBands})
        fftwf_free(spectrum);
    fftwf_free(frame);
}

void BandEchoFilter::forget()
{
    for (auto& band : weights)
        band.fill(0.0f);
}

void BandEchoFilter::cancel(const float* played, const int16_t* heard, int16_t* filtered, bool heardBack)
{
    std::transform(played, played + hop, now.begin(), [](float s) { return s * 32768.0f; });
    transform(lastPlayed, now, playedPlan);
    std::copy(heard, heard + hop, now.begin());
    transform(lastHeard, now, heardPlan);
    std::copy(filtered, filtered + hop, now.begin());
    transform(lastFiltered, now, filteredPlan);
    cancelBands(heardBack);
    fftwf_execute(backPlan);
    for (std::size_t i = 0; i < hop; ++i) {
        filtered[i] = toShort(tail[i] + frame[i] * shape[i] / float(window));
        tail[i] = frame[hop + i] * shape[hop + i] / float(window);
    }
}

// The window over the hop before and this one, transformed by `plan`.
void BandEchoFilter::transform(Hop& last, const Hop& next, fftwf_plan plan)
{
    for (std::size_t i = 0; i < hop; ++i) {
        frame[i] = last[i] * shape[i];
        frame[hop + i] = next[i] * shape[hop + i];
    }
    last = next;
    fftwf_execute(plan);
}

// Each band: its echo estimated from the reference's last hops and taken out of what was
// heard (a normalised least-mean-squares step), then the quieter output kept where the game
// is heard back.
void BandEchoFilter::cancelBands(bool heardBack)
{
    for (std::size_t k = 0; k < bins; ++k) {
        auto& x = recent[k];
        auto& w = weights[k];
        std::rotate(x.rbegin(), x.rbegin() + 1, x.rend());
        x[0] = at(playedBands, k);
        std::complex<float> echo = 0.0f;
        float power = silentPower;
        for (std::size_t j = 0; j < taps; ++j) {
            echo += w[j] * x[j];
            power += std::norm(x[j]);
        }
        const std::complex<float> own = at(heardBands, k) - echo;
        const std::complex<float> step = stepSize * own / power;
        for (std::size_t j = 0; j < taps; ++j)
            w[j] += step * std::conj(x[j]);
        const std::complex<float> other = at(filteredBands, k);
        ownPower[k] += comparing * (std::norm(own) - ownPower[k]);
        filteredPower[k] += comparing * (std::norm(other) - filteredPower[k]);
        heardPower[k] += comparing * (std::norm(at(heardBands, k)) - heardPower[k]);
        const bool echoBand = heardBack || ownPower[k] * echoTakenOut < heardPower[k];
        const std::complex<float> kept = echoBand && ownPower[k] < filteredPower[k] ? own : other;
        filteredBands[k][0] = kept.real();
        filteredBands[k][1] = kept.imag();
    }
}

} // namespace audio
