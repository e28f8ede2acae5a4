#pragma once

#include <string>

#include "engine/sound/Sound.h"

// The sound the game plays: software-mixed, transposed by a pitch factor at each play.
class PitchedSound : public Sound {
public:
    PitchedSound(const std::string& path, bool loop);

    void play() override;

    // Takes effect at the next play.
    void setPitchFactor(float f) { pitchFactor = f; }
    float getPitchFactor() const { return pitchFactor; }
    bool isPlaying();
    // Position and length in milliseconds, both scaled by the pitch factor so that callers can
    // compare what is left of the sound with a cross-fade time.
    unsigned getPosition();
    unsigned getLength();

protected:
    float pitchFactor = 1.0f;
    float baseFrequency = 0.0f;
};
