#pragma once

#include "engine/graphics/GraphicProperties.h"

// A direction in the plane, for crossing lines.
class Vector {
public:
    Vector(float dx, float dy) : dx(dx), dy(dy) {}
    Vector(const Position& a, const Position& b) : dx(b.x - a.x), dy(b.y - a.y) {}
    virtual ~Vector() = default;

    // Where the line through a along u meets the line through b along v; the origin when
    // both lines are vertical.
    static Position intersection(const Position& a, const Vector& u, const Position& b,
                                 const Vector& v);

    float dx;
    float dy;
};
