// The god's babble: a jolly deep voice mumbling syllables, looping for as long as he talks.
#include <cmath>

#include "sound/Families.h"
#include "sound/Synth.h"
#include "sound/Voice.h"

namespace snd {
namespace {

// A short hiss or tap before a vowel ("s", "t", "k"), so the babble sounds like words.
Samples consonant(int k) {
    Samples c(frames(0.03));
    Noise noise(400 + k);
    Biquad band(Biquad::BandPass, 2500 + 1500 * (k % 3), 1.5);
    for (size_t i = 0; i < c.size(); ++i) c[i] = band.process(noise.next()) * static_cast<float>(hump(double(i), c.size()));
    return c;
}

}  // namespace

void makeGodVoice(const std::string& root) {
    const double seconds = 4.2;
    Samples x(frames(seconds));
    const Vowel cycle[] = {vowels::a, vowels::o, vowels::e, vowels::a, vowels::u, vowels::i, vowels::o};
    // Syllables laid end to end with short gaps; a rest at the start keeps the seam silent.
    double t = 0.12;
    for (int k = 0; t < seconds - 0.3; ++k) {
        double length = 0.12 + 0.1 * std::fabs(std::sin(k * 2.3));
        double pitch = 125 + 30 * std::sin(k * 1.7) + (k % 5 == 4 ? 35 : 0);
        Syllable s{cycle[k % 7], pitch, pitch * (k % 3 == 2 ? 1.2 : 0.9), length};
        if (k % 3 != 1) mix(x, consonant(k), frames(t), 0.35f);
        mix(x, voice(s, 90 + k), frames(t + 0.015), 0.6f);
        t += length + (k % 4 == 3 ? 0.22 : 0.05);
    }
    write(root + "/god_speak.wav", x, Kind::Backdrop);
}

}  // namespace snd
