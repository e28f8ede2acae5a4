/*
 * Activity starts set, so contact with the hero boat can fire it without arming.
 */
#pragma once

#include "game/triggers/TidalTrigger.h"

// Closes the level's text box.
class TextHideTrigger : public TidalTrigger {
public:
    TextHideTrigger() { activity = true; }
    void execute() override;
    std::string getClassName() const override { return "TextHideTrigger"; }
};
