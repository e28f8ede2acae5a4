/*
 * Does the arithmetic behind 2D placement: projecting a point on a line, wrapping angles, and
 * building the matrix from position, rotation and scale. Mapped points and matrices given to
 * OpenGL share getMatrix, so they agree.
 */
#include "engine/graphics/GraphicProperties.h"

#include <cmath>

float Position::squaredDistance(const Position& p) const
{
    const float dx = p.x - x;
    const float dy = p.y - y;
    return dx * dx + dy * dy;
}

Position Position::projectOnSegment(const Position& a, const Position& b, bool& inside) const
{
    // Equal ends would divide by zero below, so they return a and count as inside.
    if (equals(a) || a.equals(b)) {
        inside = true;
        return a;
    }
    const Position ab = b.minus(a);
    const Position ap = minus(a);
    // Not clamped: with a (0, 0), b (10, 0) and this point (15, 3), t is 1.5 and the result is
    // (15, 0), not inside.
    const float t = (ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y);
    inside = t >= 0 && t <= 1;
    return a.plus(ab.times(t));
}

void Rotation::setAngle(float a)
{
    const float inverse360 = 0.0027777778f;
    // Floor also brings negatives up: -90 gives floor(-0.25) = -1, hence 270.
    angle = a - std::floor(a * inverse360) * 360.0f;
}

void GraphicProperties::getMatrix(float m[16]) const
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[12] = position.x;
    m[13] = position.y;
    const bool turned = rotation.angle != 0;
    if (turned) {
        const float theta = rotation.angle * 0.017453292f;
        m[0] = std::cos(theta);
        m[1] = std::sin(theta);
        m[4] = -std::sin(theta);
        m[5] = std::cos(theta);
    }
    // Scaling whole columns after the rotation is filled in makes the scale act first, along the
    // local axes.
    if (scale.x != 1) {
        m[0] *= scale.x;
        m[1] *= scale.x;
    }
    if (scale.y != 1) {
        m[4] *= scale.y;
        m[5] *= scale.y;
    }
}

Position GraphicProperties::transform(const Position& local) const
{
    float m[16];
    getMatrix(m);
    return map(m, local);
}

Position GraphicProperties::map(const float m[16], const Position& local)
{
    return Position(m[0] * local.x + m[4] * local.y + m[12], m[1] * local.x + m[5] * local.y + m[13]);
}
