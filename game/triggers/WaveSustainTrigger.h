#pragma once

#include "game/triggers/TidalTrigger.h"

// Raises a wave for the player for "time" milliseconds at ("xRatio", "yRatio") of the view,
// then fires its successor.
class WaveSustainTrigger : public TidalTrigger {
public:
    WaveSustainTrigger() { activity = true; }
    void fire() override;
    bool waitsWhenFired() const override { return true; }
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "WaveSustainTrigger"; }

private:
    uint32_t startTicks = 0;
};
