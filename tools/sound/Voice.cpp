/*
 * Sings one syllable: a sawtooth with a little breath noise feeds three band-pass filters side by
 * side, one per formant, and their weighted sum is shaped by an envelope. The seed fixes both the
 * breath and the pitch wander.
 */
#include "sound/Voice.h"

#include <cmath>

namespace snd {
namespace {

// Sawtooth with the step smoothed (polyBLEP), so high voices do not alias harshly.
double saw(double phase, double step) {
    double v = 2 * phase - 1;
    // Only samples within one step of the wrap are corrected: at phase 0 the raw -1 becomes 0,
    // halfway through the jump from 1 to -1.
    if (phase < step) {
        double t = phase / step;
        v -= t + t - t * t - 1;
    } else if (phase > 1 - step) {
        double t = (phase - 1) / step;
        v -= t * t + t + t + 1;
    }
    return v;
}

}  // namespace

Samples voice(const Syllable& s, uint32_t seed) {
    const int n = frames(s.seconds);
    Samples out(n);
    Noise breath(seed), jitter(seed + 7);
    Biquad f1(Biquad::BandPass, s.vowel.f1, s.vowel.f1 / 90), f2(Biquad::BandPass, s.vowel.f2, s.vowel.f2 / 110),
        f3(Biquad::BandPass, s.vowel.f3, s.vowel.f3 / 150);
    double phase = 0, wander = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / n, secs = double(i) / rate;
        // The weights add up to 1, so the smoothed noise stays within -1..1 and drifts slowly
        // instead of jittering at every sample.
        wander = wander * 0.999 + 0.001 * jitter.next();
        double pitch = (s.pitchStart + (s.pitchEnd - s.pitchStart) * t) * (1 + 0.02 * std::sin(2 * M_PI * 5.5 * secs) +
                                                                           0.3 * wander);
        double step = pitch / rate;
        phase += step;
        if (phase >= 1) phase -= 1;
        double src = saw(phase, step) + 0.08 * breath.next();
        double y = f1.process(src) + 0.6 * f2.process(src) + 0.25 * f3.process(src);
        // Speech falls in loudness across a syllable; the release is long enough not to click.
        double env = std::min(1.0, secs / 0.02) * std::min(1.0, (s.seconds - secs) / 0.08) * (1 - 0.45 * t);
        if (s.roll > 0) env *= 0.55 + 0.45 * std::cos(2 * M_PI * s.roll * secs);
        out[i] = static_cast<float>(y * env);
    }
    return out;
}

}  // namespace snd
