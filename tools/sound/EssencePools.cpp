// The essences' songs: notes of one pentatonic scale (C D E G A), so any essences singing
// together stay in harmony. Earth sings low on wood, water in the middle on glass, air high
// on a breathy flute. Each element has two pools (two chords of the scale).
#include <string>

#include "sound/Families.h"
#include "sound/Instruments.h"
#include "sound/Synth.h"

namespace snd {
namespace {

constexpr double noteSeconds = 2.0;

void pool(const std::string& root, const std::string& element, int poolIndex, const int* notes, int count) {
    for (int i = 0; i < count; ++i) {
        double f = noteFrequency(notes[i]);
        Samples x = element == "earth" ? marimba(f, noteSeconds)
                    : element == "water" ? bell(f, noteSeconds)
                                         : flute(f, noteSeconds, 300 + notes[i]);
        write(root + "/essences/" + element + "_" + std::to_string(poolIndex) + "_" + std::to_string(i + 1) + ".wav", x,
              Kind::Nearby);
    }
}

}  // namespace

void makeEssencePools(const std::string& root) {
    // MIDI notes: 48 = C3, 60 = C4, 72 = C5.
    const int earthA[] = {48, 52, 55, 57}, earthB[] = {50, 55, 57, 60};
    const int waterA[] = {72, 76, 79, 81}, waterB[] = {74, 79, 81, 84};
    const int airA[] = {67, 69, 72, 76}, airB[] = {62, 64, 67, 69};
    pool(root, "earth", 1, earthA, 4);
    pool(root, "earth", 2, earthB, 4);
    pool(root, "water", 1, waterA, 4);
    pool(root, "water", 2, waterB, 4);
    pool(root, "air", 1, airA, 4);
    pool(root, "air", 2, airB, 4);
}

}  // namespace snd
