#pragma once
// A cartoon voice: a glottal buzz shaped by three vowel formants. The god's babble and the
// pirates' shouts are made of its syllables.
#include <cstdint>

#include "sound/Synth.h"

namespace snd {

struct Vowel {
    double f1, f2, f3;
};

namespace vowels {
constexpr Vowel a{800, 1200, 2600}, o{480, 820, 2600}, e{420, 1900, 2500}, i{300, 2200, 2900}, u{350, 700, 2400};
}

struct Syllable {
    Vowel vowel;
    double pitchStart, pitchEnd;  // Hz, glided across the syllable
    double seconds;
    double roll = 0;              // rate of a rolled r, Hz; 0 for none
};

Samples voice(const Syllable& s, uint32_t seed);

}  // namespace snd
