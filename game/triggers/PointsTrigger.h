#pragma once

#include "game/triggers/WatcherTrigger.h"

// Fires its successor when "threshold" points are won since the last watched frame.
class PointsTrigger : public WatcherTrigger {
public:
    PointsTrigger();
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "PointsTrigger"; }

private:
    int lastScore;
};
