// The tutorial's name entry: a calm loop while the player types, the god silent. A slow
// swell of distant sea under a few soft bell notes of a pentatonic tune.
#include <cmath>

#include "sound/Families.h"
#include "sound/Instruments.h"
#include "sound/Synth.h"

namespace snd {
namespace {

Samples nameEntryLoop() {
    const double seconds = 16, overlap = 2, period = 8;
    Samples x(frames(seconds + overlap));
    Noise noise(41);
    Biquad rumble(Biquad::LowPass, 300, 0.7);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        const double swell = 0.55 + 0.45 * std::sin(2 * M_PI * t / period);
        x[i] = static_cast<float>(0.5 * swell * rumble.process(noise.next()));
    }
    Samples y = loop(x, frames(seconds));
    // Two bars of C major pentatonic, a note every two seconds, rising then settling.
    const int tune[] = {72, 76, 79, 81, 79, 76, 74, 72};
    for (int k = 0; k < 8; ++k)
        mix(y, bell(noteFrequency(tune[k]), 3.0), frames(0.5 + 2.0 * k), 0.2f, true);
    return y;
}

}  // namespace

void makeAmbience(const std::string& root) {
    write(root + "/name_entry.wav", nameEntryLoop(), Kind::Backdrop);
}

}  // namespace snd
