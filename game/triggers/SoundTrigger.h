#pragma once

#include <memory>

#include "game/triggers/TidalTrigger.h"

class PitchedSound;

// Plays the sound file named by "file" once. Answers the plain trigger's class name, so
// that its zone is tested like a plain trigger's.
class SoundTrigger : public TidalTrigger {
public:
    SoundTrigger();
    ~SoundTrigger() override;
    void execute() override;

private:
    std::unique_ptr<PitchedSound> sound;
};
