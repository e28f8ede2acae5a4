/*
 * Rotates the point's offset from the pivot by an angle in degrees: 90 about the origin takes (1,
 * 0) to (0, 1).
 */
#include "engine/motion/RotationMovement.h"

#include <cmath>

void RotationMovement::apply(Position& p)
{
    const double theta = angle * 0.017453292519943295;
    const double x = p.x - pivot.x;
    const double y = p.y - pivot.y;
    p.set(static_cast<float>(x * std::cos(theta) - y * std::sin(theta)) + pivot.x,
          static_cast<float>(x * std::sin(theta) + y * std::cos(theta)) + pivot.y);
}
