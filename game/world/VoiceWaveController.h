#pragma once

#include "engine/graphics/GraphicProperties.h"

class Sea;
class Wave;

// Turns the voice into one growing wave at a time: the wave is born under the sung point
// when the voice rises above a whisper, chases that point while the voice goes on, and is
// let go after half a second of quiet in all. Released waves die out in the sea on their own.
class VoiceWaveController {
public:
    // One frame: aim is the sung point, amp the clamped loudness, frameRate the game's.
    void update(Sea& sea, const Position& aim, float amp, int frameRate);

    // Starts a new steered wave under target.x, heading for target (also the menu's tide).
    Wave* raise(Sea& sea, const Position& target);
    // Lets the steered wave go and forgets it.
    void release();
    // Forgets the steered wave without touching it, for when the sea has dropped its waves.
    void forget() { currentWave = nullptr; }

    Wave* getCurrentWave() const { return currentWave; }
    int getQuietTime() const { return quietTime; }
    void setQuietTime(int ms) { quietTime = ms; }

private:
    Wave* currentWave = nullptr;
    int quietTime = 0;
};
