// The sea: a rolling ambience loop and the two splashes of things falling into the water
// and jumping out of it.
#include <cmath>

#include "sound/Families.h"
#include "sound/Synth.h"

namespace snd {
namespace {

// A rising water blip, the sound of one bubble.
Samples bubble(double from, double to, double seconds, double gain) {
    Samples b(frames(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / rate;
        // Summing the phase step by step gives the intended glide; putting the moving frequency
        // straight into sin(2 pi f t) would make the pitch move twice as fast.
        phase += 2 * M_PI * (from + (to - from) * t / seconds) / rate;
        b[i] = static_cast<float>(gain * std::sin(phase) * decay(t, seconds / 3) * std::min(1.0, t / 0.002));
    }
    return b;
}

Samples seaLoop() {
    // The period divides the 8 seconds exactly, so the extra 1.5 seconds rendered for loop()
    // repeat the swell and the breaking wave of the start, and the cross-fade blends matching
    // moments.
    const double seconds = 8, overlap = 1.5, period = 4;
    const int n = frames(seconds + overlap);
    Samples x(n);
    Noise rumbleNoise(11), washNoise(12);
    Biquad rumble(Biquad::LowPass, 380, 0.7), wash(Biquad::BandPass, 1200, 0.8);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate, cycle = std::fmod(t, period);
        double swell = 0.6 + 0.4 * std::sin(2 * M_PI * t / period);
        // In each 4 s cycle the wave breaks from 0.8 s to 3.6 s and peaks at 2.2 s, after the
        // rumble's swell has peaked at 1 s; hump() returns 0 for the negative times before it.
        double breaking = hump(cycle - 0.8, 2.8);
        wash.tune(900 + 1800 * breaking, 0.8);
        x[i] = static_cast<float>(0.9 * swell * rumble.process(rumbleNoise.next()) +
                                  0.5 * breaking * breaking * wash.process(washNoise.next()));
    }
    return loop(x, frames(seconds));
}

Samples splashIn() {
    Samples x(frames(0.8));
    Noise noise(21);
    Biquad body(Biquad::LowPass, 2400, 0.7);
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate;
        phase += 2 * M_PI * (75 - 25 * t) / rate;
        double thump = 0.8 * std::sin(phase) * decay(t, 0.07);
        // The splash gets duller as it dies: the cutoff is 3100 Hz at impact and about 1330 Hz
        // after 0.25 s, and never drops below 300 Hz.
        body.tune(2800 * decay(t, 0.25) + 300, 0.7);
        double splash = body.process(noise.next()) * decay(t, 0.12) * std::min(1.0, t / 0.004);
        x[i] = static_cast<float>(thump + 1.4 * splash);
    }
    const double at[] = {0.09, 0.15, 0.22, 0.3, 0.41};
    for (int k = 0; k < 5; ++k) mix(x, bubble(450 + 90 * k, 950 + 120 * k, 0.05, 0.22), frames(at[k]));
    fadeEnds(x, 0.002, 0.05);
    return x;
}

Samples splashOut() {
    Samples x(frames(0.6));
    Noise noise(31);
    Biquad spray(Biquad::HighPass, 900, 0.7);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate;
        // The spray is over by 0.36 s; the rest of the 0.6 s leaves room for the bubbles, the last
        // of which ends at 0.485 s.
        x[i] = static_cast<float>(0.7 * spray.process(noise.next()) * hump(t, 0.36) * hump(t, 0.36));
    }
    const double at[] = {0.16, 0.24, 0.33, 0.45};
    for (int k = 0; k < 4; ++k) mix(x, bubble(1300 + 200 * k, 2100 + 150 * k, 0.035, 0.3), frames(at[k]));
    fadeEnds(x, 0.002, 0.05);
    return x;
}

}  // namespace

void makeSea(const std::string& root) {
    write(root + "/sea/sea.wav", seaLoop(), Kind::Backdrop);
    write(root + "/sea/plouf1.wav", splashIn(), Kind::Effect);
    write(root + "/sea/plouf2.wav", splashOut(), Kind::Effect);
}

}  // namespace snd
