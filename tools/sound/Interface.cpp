// Interface sounds: the catch's woosh, the combo's pop, the timer's count and last tick,
// and the menu's move and choose.
#include <cmath>

#include "sound/Families.h"
#include "sound/Instruments.h"
#include "sound/Synth.h"

namespace snd {
namespace {

Samples woosh() {
    const double seconds = 0.45;
    Samples x(frames(seconds));
    Noise noise(71);
    Biquad band(Biquad::BandPass, 500, 1.2);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate, s = t / seconds;
        band.tune(400 + 2600 * std::sin(M_PI * s) * std::sin(M_PI * s), 1.2);
        x[i] = static_cast<float>(band.process(noise.next()) * hump(t, seconds) * hump(t, seconds));
    }
    return x;
}

// A bubble bursting: a quick upward sweep that rings out.
Samples pop(double from, double to, double seconds) {
    Samples x(frames(seconds));
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate, sweep = 1 - decay(t, 0.02);
        phase += 2 * M_PI * (from + (to - from) * sweep) / rate;
        x[i] = static_cast<float>(std::sin(phase) * decay(t, seconds * 0.3) * std::min(1.0, t / 0.001));
    }
    fadeEnds(x, 0.0005, 0.02);
    return x;
}

Samples tick() {
    // A wood block: two inharmonic partials, gone in a tenth of a second.
    Samples x(frames(0.12));
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate;
        x[i] = static_cast<float>((std::sin(2 * M_PI * 1150 * t) + 0.5 * std::sin(2 * M_PI * 2720 * t)) *
                                  decay(t, 0.018) * std::min(1.0, t / 0.0008));
    }
    fadeEnds(x, 0.0005, 0.02);
    return x;
}

Samples last() {
    // The final second: a bright bell chord (C, E, G) that rings for a while.
    Samples x(frames(1.6));
    for (int note : {72, 76, 79, 84}) mix(x, bell(noteFrequency(note), 1.6), 0, 0.3f);
    return x;
}

Samples choose() {
    Samples x(frames(0.4));
    mix(x, pop(420, 1400, 0.16), 0);
    mix(x, bell(noteFrequency(84), 0.35), frames(0.04), 0.35f);
    return x;
}

}  // namespace

void makeInterface(const std::string& root) {
    write(root + "/woosh.wav", woosh(), Kind::Effect);
    write(root + "/pop.wav", pop(300, 1100, 0.18), Kind::Cue);
    write(root + "/count.wav", tick(), Kind::Cue);
    write(root + "/last.wav", last(), Kind::Cue);
    write(root + "/menu/menu_move.wav", marimba(noteFrequency(79), 0.25), Kind::Effect);
    write(root + "/menu/menu_pop.wav", choose(), Kind::Effect);
}

}  // namespace snd
