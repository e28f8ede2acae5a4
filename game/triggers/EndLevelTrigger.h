#pragma once

#include "game/triggers/TidalTrigger.h"

// Ends the level with its "message" ("Bravo!" when none); every firing ends it again.
class EndLevelTrigger : public TidalTrigger {
public:
    EndLevelTrigger() { activity = true; }
    void fire() override;
    bool waitsWhenFired() const override { return true; }
    std::string getClassName() const override { return "EndLevelTrigger"; }
};
