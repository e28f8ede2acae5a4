#pragma once

#include "game/triggers/TidalTrigger.h"

// Puts a new essence of "type" (random element otherwise) at ("xPos", "yPos").
class SpawnEssenceTrigger : public TidalTrigger {
public:
    SpawnEssenceTrigger() { activity = true; }
    void execute() override;
    std::string getClassName() const override { return "SpawnEssenceTrigger"; }
    int getEssenceType() const { return essenceType; }

private:
    int essenceType = 0;
};
