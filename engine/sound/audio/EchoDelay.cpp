#include "engine/sound/audio/EchoDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace audio {

namespace {

// A correlation peak this many times the correlation's RMS over the lags is a match, not chance.
constexpr float sureEnough = 8.0f;
// Two finds within this many frames at 8 kHz (1 ms) are the same lag.
constexpr long sameLag = 8;
// The followed lag moves by at least this many frames at 8 kHz (0.25 ms): a pure tone's
// match wavers by one, and each move makes the band filter learn again.
constexpr long smallestStep = 2;
// Below this level (RMS, full scale 1) over the window there is nothing to match.
constexpr float quiet = 1e-4f;

} // namespace

EchoDelay::EchoDelay()
    : heardWindow(fftwf_alloc_real(points)), playedWindow(fftwf_alloc_real(points)),
      heardSpectrum(fftwf_alloc_complex(points / 2 + 1)), playedSpectrum(fftwf_alloc_complex(points / 2 + 1)),
      correlation(fftwf_alloc_real(points)),
      heardPlan(fftwf_plan_dft_r2c_1d(int(points), heardWindow, heardSpectrum, FFTW_ESTIMATE)),
      playedPlan(fftwf_plan_dft_r2c_1d(int(points), playedWindow, playedSpectrum, FFTW_ESTIMATE)),
      backPlan(fftwf_plan_dft_c2r_1d(int(points), heardSpectrum, correlation, FFTW_ESTIMATE))
{
}

EchoDelay::~EchoDelay()
{
    fftwf_destroy_plan(backPlan);
    fftwf_destroy_plan(playedPlan);
    fftwf_destroy_plan(heardPlan);
    fftwf_free(correlation);
    fftwf_free(playedSpectrum);
    fftwf_free(heardSpectrum);
    fftwf_free(playedWindow);
    fftwf_free(heardWindow);
}

bool EchoDelay::listen(const int16_t* heard, const float* played, std::size_t count)
{
    changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        // Six samples averaged: a crude low-pass, enough for matching.
        heardSum += heard[i] / 32768.0f;
        playedSum += played[i];
        if (++summed == rateDivider) {
            add(heardSum / rateDivider, playedSum / rateDivider);
            heardSum = playedSum = 0;
            summed = 0;
        }
    }
    return changed;
}

void EchoDelay::add(float heardSample, float playedSample)
{
    heardHistory[written % history] = heardSample;
    playedHistory[written % history] = playedSample;
    ++written;
    if (++sinceLast >= every && written >= window / 2 + reach) {
        sinceLast = 0;
        estimate();
    }
}

// The heard window (the last second, or the half second or more heard so far) against the
// reference from `reach` earlier on: the correlation at offset m is that of the heard sound
// with the reference reach - m samples before it.
void EchoDelay::estimate()
{
    const std::size_t heardLength = std::min(window, written - reach);
    const std::size_t start = written - heardLength - reach;
    double heardPower = 0, playedPower = 0;
    for (std::size_t i = 0; i < points; ++i) {
        heardWindow[i] = i < heardLength ? heardHistory[(start + reach + i) % history] : 0.0f;
        playedWindow[i] = i < heardLength + reach ? playedHistory[(start + i) % history] : 0.0f;
        heardPower += double(heardWindow[i]) * heardWindow[i];
        playedPower += double(playedWindow[i]) * playedWindow[i];
    }
    if (heardPower < quiet * quiet * heardLength || playedPower < quiet * quiet * heardLength)
        return;
    fftwf_execute(heardPlan);
    fftwf_execute(playedPlan);
    for (std::size_t k = 0; k <= points / 2; ++k) {
        // conj(heard) x played, each bin to unit size.
        const float re = heardSpectrum[k][0] * playedSpectrum[k][0] + heardSpectrum[k][1] * playedSpectrum[k][1];
        const float im = heardSpectrum[k][0] * playedSpectrum[k][1] - heardSpectrum[k][1] * playedSpectrum[k][0];
        const float size = std::sqrt(re * re + im * im) + 1e-20f;
        heardSpectrum[k][0] = re / size;
        heardSpectrum[k][1] = im / size;
    }
    fftwf_execute(backPlan);
    std::size_t best = 0;
    double power = 0;
    for (std::size_t m = 0; m <= reach; ++m) {
        power += double(correlation[m]) * correlation[m];
        if (correlation[m] > correlation[best])
            best = m;
    }
    const double rms = std::sqrt(power / double(reach + 1));
    if (!(correlation[best] > sureEnough * rms))
        return;
    const long found = long(reach - best);
    if (known && std::labs(found * long(rateDivider) - long(followed)) >= smallestStep * long(rateDivider))
        followed = std::size_t(found) * rateDivider;
    // Taken once it is found twice running: one match may be a chance one.
    if (candidate >= 0 && std::labs(found - candidate) <= sameLag) {
        const std::size_t next = std::size_t(found) * rateDivider;
        changed = !known || std::labs(long(next) - long(lag)) > sameLag * long(rateDivider);
        if (changed)
            lag = followed = next;
        known = true;
    }
    candidate = found;
}

} // namespace audio
