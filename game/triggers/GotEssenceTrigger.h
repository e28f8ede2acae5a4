#pragma once

#include "game/triggers/TidalTrigger.h"

// Fires its successor when the newest essence of the combo bar becomes one of "type"
// (any element when "type" names none); it can then be fired again.
class GotEssenceTrigger : public TidalTrigger {
public:
    GotEssenceTrigger() { activity = true; }
    void setProperties(const TriggerProperties& table) override;
    void fire() override;
    bool waitsWhenFired() const override { return true; }
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "GotEssenceTrigger"; }

private:
    // Element of the essence in the first occupied place from the bar's entry end; -1 if none.
    static int newestType();

    int wantedType = 0;
    int lastType = 0;
};
