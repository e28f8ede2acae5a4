#pragma once
// Three tuned timbres shared by the essences' songs and the interface blips: a wooden
// marimba (earth), a glassy bell (water) and a breathy flute (air).
#include <cstdint>

#include "sound/Synth.h"

namespace snd {

Samples marimba(double frequency, double seconds);
Samples bell(double frequency, double seconds);
Samples flute(double frequency, double seconds, uint32_t seed);

// Equal-tempered pitch of a MIDI note number (69 = A 440 Hz).
double noteFrequency(int midiNote);

}  // namespace snd
