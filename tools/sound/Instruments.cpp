/*
 * Synthesizes single notes sample by sample, each from its time t = i / rate. The marimba adds
 * decaying sines, the bell modulates one sine with another, and the flute mixes harmonics with
 * filtered noise. The first two finish with fadeEnds(), while the flute's own envelope reaches
 * zero at both ends.
 */
#include "sound/Instruments.h"

#include <cmath>

namespace snd {

Samples marimba(double f, double seconds) {
    // A struck bar: the fundamental rings, the fourth partial and the knock die at once.
    Samples x(frames(seconds));
    for (size_t i = 0; i < x.size(); ++i) {
        // Ramps up over 3 ms, because a sudden start would click.
        double t = double(i) / rate, attack = std::min(1.0, t / 0.003);
        double v = std::sin(2 * M_PI * f * t) * decay(t, seconds * 0.35) +
                   0.35 * std::sin(2 * M_PI * f * 3.93 * t) * decay(t, 0.05) +
                   0.15 * std::sin(2 * M_PI * f * 2 * t) * decay(t, seconds * 0.15);
        x[i] = static_cast<float>(attack * v);
    }
    fadeEnds(x, 0.001, 0.08);
    return x;
}

Samples bell(double f, double seconds) {
    // Two-operator FM with a falling index: bright strike, pure glassy tail.
    Samples x(frames(seconds));
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate, index = 2.2 * decay(t, 0.25) + 0.3;
        double v = std::sin(2 * M_PI * f * t + index * std::sin(2 * M_PI * f * 3.5 * t));
        x[i] = static_cast<float>(v * decay(t, seconds * 0.4) * std::min(1.0, t / 0.002));
    }
    fadeEnds(x, 0.001, 0.1);
    return x;
}

Samples flute(double f, double seconds, uint32_t seed) {
    Samples x(frames(seconds));
    Noise air(seed);
    Biquad breath(Biquad::BandPass, f * 2, 3);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate;
        double vibrato = 1 + 0.006 * std::sin(2 * M_PI * 5 * t) * std::min(1.0, t / 0.4);
        double ph = 2 * M_PI * f * vibrato * t;
        // Rises over 0.12 s and falls over the last 0.35 s; a note of 2 s starts falling at 1.65
        // s.
        double env = std::min(1.0, t / 0.12) * std::min(1.0, (seconds - t) / 0.35);
        double v = std::sin(ph) + 0.22 * std::sin(2 * ph) + 0.06 * std::sin(3 * ph) +
                   0.25 * breath.process(air.next());
        x[i] = static_cast<float>(env * v);
    }
    return x;
}

// Twelve notes double the frequency: 69 gives 440 Hz and 81 gives 880 Hz.
double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

}  // namespace snd
