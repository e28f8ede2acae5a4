#pragma once

#include "game/triggers/TidalTrigger.h"

// Turns the voice input on ("true"), off (any other value) or over (no value).
class SwitchInputTrigger : public TidalTrigger {
public:
    SwitchInputTrigger() { activity = true; }
    void execute() override;
    std::string getClassName() const override { return "SwitchInputTrigger"; }
};
