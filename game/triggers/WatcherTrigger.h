#pragma once

#include "game/triggers/TidalTrigger.h"

// Base of the triggers that, once fired, watch a value every frame until it reaches
// their "threshold": firing starts the watch, there is no arming and no immediate successor.
class WatcherTrigger : public TidalTrigger {
public:
    WatcherTrigger() { activity = true; }
    void fire() override;
    bool waitsWhenFired() const override { return true; }

protected:
    bool isWatching() const { return triggered && activity; }
    int threshold() const;
    // Fires the successor when the condition holds; an empty successor never ends the watch.
    void finishWhen(bool condition);
};
