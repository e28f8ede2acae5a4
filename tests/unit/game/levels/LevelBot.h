#pragma once

// A player made of rules: it looks at the game (the boat, its own wave, the essences, the
// goal zones, the obstacles and the page on show), decides what a good player would sing,
// and sings it with a human's faults: late by its reaction time, off pitch by a wandering
// error in cents, and unsteady in loudness. It hears its own wave and corrects its loudness
// by what it sees, as players do.

#include <deque>
#include <random>

#include "LevelRun.h"

struct Skill {
    const char* name;
    int reactionFrames;    // how many frames the voice follows the eyes late
    float pitchCents;      // spread of the sung pitch around the note meant
    float loudnessSpread;  // spread of the loudness, as a share of the loudness meant
    int readingFrames;     // how long a page is read before the key
};

namespace skills {

constexpr Skill novice{"novice", 22, 100, 0.3f, 90};
constexpr Skill sailor{"sailor", 12, 50, 0.15f, 60};
constexpr Skill captain{"captain", 3, 10, 0.04f, 45};
// Quick enough, but aims only roughly: a whole tone off and wandering.
constexpr Skill shouter{"shouter", 12, 200, 0.15f, 60};
// No faults at all: the scripted voice of the completion tests.
constexpr Skill flawless{"flawless", 0, 0, 0, 60};

} // namespace skills

// A voice as the capture reads it, in the game's loudness (0 at -60 dB, 1 at full scale,
// 0.1 for every 6 dB), with the loudest the tutorial stored for it.
struct VoiceLoudness {
    const char* name;
    float loudest;    // the calibration's loudest
    float softest;    // the quietest note the voice holds
    float under;      // how much quieter every note reads than in the calibration
    bool flat;        // every note at the calibrated loudest, whatever the wave meant
};

namespace voices {

// A voice peaking at -26 dBFS: its quietest notes read 0.2, its loudest 0.45.
constexpr VoiceLoudness ordinary{"ordinary", 0.45f, 0.2f, 0, false};
// The same voice sung 6 dB under its calibration (further from the microphone, or shy).
constexpr VoiceLoudness quiet{"quiet", 0.45f, 0.2f, 0.1f, false};
// A voice peaking at -6 dBFS that always sings at its loudest.
constexpr VoiceLoudness loud{"loud", 0.9f, 0.5f, 0, true};
// Full scale, all the time.
constexpr VoiceLoudness full{"full", 1.0f, 1.0f, 0, true};
// Exactly the loudness meant: the scripted voice of the completion tests.
constexpr VoiceLoudness exact{"exact", 1.0f, 0, 0, false};

} // namespace voices

class LevelBot {
public:
    LevelBot(const Skill& skill, const VoiceLoudness& voice, unsigned seed);
    Voice operator()(LevelRun& run);

private:
    // What a player with a perfect voice would do now.
    Voice decide();
    // The way to go: a goal zone, with the essences on the way, or the best essence.
    bool destination(float bx, float& x, const Essence*& essence) const;
    const Essence* bestEssence(float bx, float from, float to) const;
    // The wave has got ahead of the boat, where it pushes it back.
    bool waveAhead(float bx, float targetX) const;
    bool waveLeftBehind(float bx, float targetX) const;
    Voice perform(const Voice& meant);
    // The loudness this voice reads when it means `wanted`.
    float voiced(float wanted) const;
    float wander(float& value, float spread);

    Skill skill;
    VoiceLoudness voiceLoudness;
    std::mt19937 random;
    std::normal_distribution<float> normal{0.0f, 1.0f};
    Reader reader;
    Helm helm;
    std::deque<Voice> late;
    float pitchError = 0;
    float loudnessError = 0;
    float push = 0;
    int letGo = 0;
};
