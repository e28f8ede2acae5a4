#pragma once

#include "game/world/TidalGameObject.h"

// The level's countdown, in milliseconds; a negative duration means the level has none.
class Timer : public TidalGameObject {
public:
    explicit Timer(int start) : value(start), duration(start) {}

    void setDuration(int ms) { duration = value = ms; }
    int getValue() const { return value; }
    int getDuration() const { return duration; }

private:
    int value;
    int duration;
};
