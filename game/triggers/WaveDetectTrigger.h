#pragma once

#include "game/triggers/TidalTrigger.h"

// Fires its successor when the crest of the player's wave enters an area given as fractions
// of the view's width ("xMin", "xMax") and of the level height ("yMin", "yMax"). Only a wave
// raised after it was fired counts.
class WaveDetectTrigger : public TidalTrigger {
public:
    WaveDetectTrigger() { activity = true; }
    void fire() override;
    bool waitsWhenFired() const override { return true; }
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "WaveDetectTrigger"; }

private:
    // The property as a number, or `fallback` when it is empty.
    float bound(const char* name, float fallback) const;
};
