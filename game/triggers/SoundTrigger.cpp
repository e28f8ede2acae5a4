#include "game/triggers/SoundTrigger.h"

#include "engine/sound/PitchedSound.h"

SoundTrigger::SoundTrigger() = default;

SoundTrigger::~SoundTrigger() = default;

// Only the last sound is kept: an earlier one still playing is cut off when replaced.
void SoundTrigger::execute()
{
    sound = std::make_unique<PitchedSound>(getProperty("file"), false);
    sound->play();
}
