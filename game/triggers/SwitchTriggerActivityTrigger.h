#pragma once

#include "game/triggers/TidalTrigger.h"

// Sets ("true"), clears (any other value) or flips (no value) the activity of the trigger
// whose id is "trigger".
class SwitchTriggerActivityTrigger : public TidalTrigger {
public:
    SwitchTriggerActivityTrigger() { activity = true; }
    void execute() override;
    std::string getClassName() const override { return "SwitchTriggerActivityTrigger"; }
};
