#pragma once

#include <string>

#include "engine/graphics/GraphicProperties.h"

// Something that changes a position each time it is applied, once per frame.
class Movement {
public:
    Movement() = default;
    virtual ~Movement() = default;
    virtual void apply(Position& p) = 0;
    virtual std::string getClassName() const { return "Movement"; }
    // One frame of tilt for movements that also turn their owner's graphic (floating on the
    // sea); the owner calls it after apply, and only for a movement named "FloatMovement".
    // Other movements never turn anything.
    virtual void applyRotation(Rotation&, Position&) {}

    void setSpeed(float s) { speed = s; }
    float getSpeed() const { return speed; }

protected:
    // Steps per frame for a trajectory; the floating movement keeps its horizontal speed here.
    float speed = 0;
};
