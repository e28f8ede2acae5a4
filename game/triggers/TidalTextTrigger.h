#pragma once

#include "game/triggers/TidalTrigger.h"

// Shows one page of "text" (and "instruction") in the parchment box, then waits for a key.
class TidalTextTrigger : public TidalTrigger {
public:
    TidalTextTrigger() { type = "TidalTextTrigger"; }
    void fire() override;
    bool waitsWhenFired() const override { return true; }
    void execute() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "TidalTextTrigger"; }

private:
    // No further page follows when there is no successor or it is not another text.
    bool isLastPage() const;
};
