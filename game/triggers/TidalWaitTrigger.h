/*
 * The wait ends in an update, not in fire, so a chain may come back to it without closing a
 * circle.
 */
#pragma once

#include "game/triggers/TidalTrigger.h"

// Fires its successor "timeToWait" milliseconds after it was fired.
class TidalWaitTrigger : public TidalTrigger {
public:
    TidalWaitTrigger() { type = "TidalWaitTrigger"; }
    void fire() override;
    bool waitsWhenFired() const override { return true; }
    void execute() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "TidalWaitTrigger"; }

private:
    uint32_t startTicks = 0;
    // Reset to 0 by a firing, set to 1 when the wait ends.
    int done = 0;
};
