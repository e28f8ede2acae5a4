// The pirate ship: a creaking hull over lapping water (a loop) and two crew shouts.
#include <cmath>

#include "sound/Families.h"
#include "sound/Synth.h"
#include "sound/Voice.h"

namespace snd {
namespace {

// One creak: the stick-slip clicks of wood on wood, gliding in rate, through a resonance.
Samples creak(double seconds, double rateFrom, double rateTo, double resonance, uint32_t seed) {
    Samples x(frames(seconds));
    Biquad wood(Biquad::BandPass, resonance, 6), body(Biquad::BandPass, resonance * 2.3, 8);
    Noise grain(seed);
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / rate;
        phase += (rateFrom + (rateTo - rateFrom) * t / seconds) / rate;
        double click = 0;
        if (phase >= 1) {
            phase -= 1;
            click = 1 + 0.3 * grain.next();
        }
        double e = hump(t, seconds);
        x[i] = static_cast<float>(e * (wood.process(click) + 0.5 * body.process(click)));
    }
    return x;
}

Samples boatLoop() {
    const double seconds = 4, overlap = 1;
    const int n = frames(seconds + overlap);
    Samples water(n);
    Noise lap(41);
    Biquad low(Biquad::LowPass, 500, 0.7);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double slosh = 0.5 + 0.5 * std::sin(2 * M_PI * t / 2) * std::sin(2 * M_PI * t / 1);
        water[i] = static_cast<float>(0.35 * slosh * low.process(lap.next()));
    }
    Samples x = loop(water, frames(seconds));
    // The creaks are laid round the loop, so one that crosses the end carries on at the start.
    mix(x, creak(0.7, 35, 70, 520, 1), frames(0.2), 0.9, true);
    mix(x, creak(0.5, 60, 40, 760, 2), frames(1.6), 0.7, true);
    mix(x, creak(0.8, 30, 55, 430, 3), frames(3.5), 0.8, true);
    return x;
}

Samples shout(const std::vector<Syllable>& syllables, std::initializer_list<double> voicesPitch, uint32_t seed) {
    double total = 0;
    for (const Syllable& s : syllables) total += s.seconds + 0.04;
    Samples x(frames(total + 0.1));
    int k = 0;
    for (double pitch : voicesPitch) {
        int at = frames(0.012 * k);  // a crew never shouts exactly together
        for (const Syllable& s : syllables) {
            Syllable v = s;
            v.pitchStart *= pitch;
            v.pitchEnd *= pitch;
            mix(x, voice(v, seed + k * 13), at, 0.5f);
            at += frames(s.seconds + 0.04);
        }
        ++k;
    }
    fadeEnds(x, 0.003, 0.06);
    return x;
}

}  // namespace

// The ships play at full volume beside the boat (their distance volume reaches 1, where the
// songs duck the sea first): mastered as nearby sounds they held the mix at the limiter for
// seconds whenever a loud voice carried the boat among them. They are mastered as cues.
void makePirates(const std::string& root) {
    write(root + "/pirate/boat.wav", boatLoop(), Kind::Cue);
    // "Arrr!" from three throats.
    write(root + "/pirate/crew.wav", shout({{vowels::a, 150, 120, 0.75, 26}}, {1.0, 0.82, 1.19}, 50), Kind::Cue);
    // "Ho hisse !": two rising calls.
    write(root + "/pirate/crew2.wav",
          shout({{vowels::o, 130, 170, 0.28}, {vowels::i, 170, 210, 0.22}, {vowels::e, 200, 150, 0.32}},
                {1.0, 0.9, 1.12}, 60),
          Kind::Cue);
}

}  // namespace snd
