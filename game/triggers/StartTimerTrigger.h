/*
 * Activity starts set, so a zone of this type needs no earlier firing to arm it.
 */
#pragma once

#include "game/triggers/TidalTrigger.h"

// Starts the level's countdown.
class StartTimerTrigger : public TidalTrigger {
public:
    StartTimerTrigger() { activity = true; }
    void execute() override;
    std::string getClassName() const override { return "StartTimerTrigger"; }
};
