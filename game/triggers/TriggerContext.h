#pragma once

#include <string>

class PlayScreen;
class TidalTrigger;
class Wave;

// What the script's triggers reach beyond themselves: the play screen running the level.
namespace trigger {

// The level's play screen, or null when no play screen runs the level.
PlayScreen* playScreen();
// The wave the player's voice is raising, or null.
Wave* currentWave();
// Lets that wave go: whatever the voice sings next raises a wave of its own.
void releaseCurrentWave();
// Registers the trigger with the play screen so that its update runs every frame.
void watchEveryFrame(TidalTrigger* trigger);
// Fires the trigger's successor, if it names one.
void fireSuccessor(TidalTrigger& trigger);
// Essence element from its name: "earth" 1, "water" 2, "air" 4, anything else 0.
int elementFromName(const std::string& name);
// Earth, water or air with equal chance.
int randomElement();

} // namespace trigger
