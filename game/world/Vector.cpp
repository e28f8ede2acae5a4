/*
 * Writes both lines as y = m x + c and equates them, handling vertical lines first because their
 * slope would divide by zero.
 */
#include "game/world/Vector.h"

namespace {

// y = m x + c through the point along the direction.
struct Line {
    Line(const Position& p, const Vector& d) : m(d.dy / d.dx), c(p.y - p.x * (d.dy / d.dx)) {}
    float m;
    float c;
};

}  // namespace

Position Vector::intersection(const Position& a, const Vector& u, const Position& b,
                              const Vector& v)
{
    const bool uVertical = u.dx == 0;
    const bool vVertical = v.dx == 0;
    if (uVertical && vVertical)
        return Position(0, 0);
    // On a vertical line x is known, so the other line gives y.
    if (vVertical) {
        const Line first(a, u);
        return Position(b.x, first.m * b.x + first.c);
    }
    const Line second(b, v);
    if (uVertical)
        return Position(a.x, second.m * a.x + second.c);
    const Line first(a, u);
    // For y = x and y = -x + 2 this is (2 - 0) / (1 + 1) = 1, so they meet at (1, 1).
    const float x = (second.c - first.c) / (first.m - second.m);
    return Position(x, second.m * x + second.c);
}
