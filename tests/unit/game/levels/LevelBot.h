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
// No faults at all: the scripted voice of the completion tests.
constexpr Skill flawless{"flawless", 0, 0, 0, 60};

} // namespace skills

class LevelBot {
public:
    LevelBot(const Skill& skill, unsigned seed);
    Voice operator()(LevelRun& run);

private:
    // What a player with a perfect voice would do now.
    Voice decide();
    // The way to go: a goal zone, with the essences on the way, or the best essence.
    bool destination(float bx, float& x, const Essence*& essence) const;
    const Essence* bestEssence(float bx, float from, float to) const;
    // The wave has got ahead of the boat, where it pushes it back.
    bool waveAhead(float bx, float targetX) const;
    Voice perform(const Voice& meant);
    float wander(float& value, float spread);

    Skill skill;
    std::mt19937 random;
    std::normal_distribution<float> normal{0.0f, 1.0f};
    Reader reader;
    Helm helm;
    std::deque<Voice> late;
    float pitchError = 0;
    float loudnessError = 0;
    float gain = 1;
    int letGo = 0;
};
