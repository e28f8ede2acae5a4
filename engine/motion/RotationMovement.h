#pragma once

#include "engine/motion/Movement.h"

// A one-shot turn of a point about a pivot, counter-clockwise with y up.
class RotationMovement : public Movement {
public:
    RotationMovement(float pivotX, float pivotY, float angle) : pivot(pivotX, pivotY), angle(angle) {}
    void apply(Position& p) override;
    std::string getClassName() const override { return "RotationMovement"; }
    ~RotationMovement() override = default;

private:
    Position pivot;
    float angle;
};
