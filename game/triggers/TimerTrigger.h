#pragma once

#include "game/triggers/WatcherTrigger.h"

// Fires its successor once the level timer has "threshold" milliseconds or fewer left.
class TimerTrigger : public WatcherTrigger {
public:
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "TimerTrigger"; }
};
