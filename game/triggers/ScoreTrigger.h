#pragma once

#include "game/triggers/WatcherTrigger.h"

// Fires its successor once the level's total score reaches "threshold".
class ScoreTrigger : public WatcherTrigger {
public:
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "ScoreTrigger"; }
};
