#pragma once

#include <vector>

#include "engine/motion/Movement.h"

// Flies a position leftwards or rightwards by `speed` units a frame, at the height of a
// smooth curve through its control points while it is between the first and the last.
class SplineMovement : public Movement {
public:
    SplineMovement() = default;
    ~SplineMovement() override = default;
    void apply(Position& p) override;

    // Control points in increasing x; at least two.
    void setPoints(const Position* points, int n);
    const std::vector<Position>& getPoints() const { return points; }

private:
    std::vector<Position> points;
    std::vector<double> secondDerivatives;
    bool stale = true;
};
