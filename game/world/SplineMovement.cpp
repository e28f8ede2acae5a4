/*
 * Moves the position sideways first, then reads the curve's height at the new x.
 */
#include "game/world/SplineMovement.h"

#include "game/world/CubicSpline.h"

void SplineMovement::setPoints(const Position* p, int n)
{
    points.assign(p, p + n);
    secondDerivatives.assign(static_cast<size_t>(n), 0.0);
    stale = true;
}

void SplineMovement::apply(Position& p)
{
    p.translate(speed, 0);
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return;
    // Solved once, at the first use after setPoints.
    if (stale) {
        CubicSpline::computeSecondDerivatives(points.data(), n, secondDerivatives.data());
        stale = false;
    }
    // Outside the points y stays as it was, so the flight goes on level.
    if (points.front().x <= p.x && p.x <= points.back().x)
        p.y = static_cast<float>(
            CubicSpline::evaluate(points.data(), secondDerivatives.data(), n, p.x));
}
