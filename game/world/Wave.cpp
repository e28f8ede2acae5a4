#include "game/world/Wave.h"

#include <algorithm>
#include <cmath>

#include "game/world/CubicSpline.h"

namespace {

const double twoPi = 6.283185307179586;
// Close to two thirds, but this is the width the waves were tuned with.
const float halfStepFactor = 0.6666f;
// A wave sung taller than Wave::heavyHeight is heavy from its birth: its crest moves sideways
// at most three units a frame and rises at most three times that, less the taller it is meant
// to stand. A shout then neither throws the boat off a fresh wave nor carries it along faster
// than a song: a 720-unit wave crawls at one unit a frame and takes eight seconds to rise.
const float heavyStride = 3;
const float heavyRise = 3;

bool oppositeSigns(float a, float b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// The cubic that leaves `end` (at height 0) flat and reaches `inner` with the slope m, the
// slope held to what keeps it monotone: of the chord's sign and at most three times its
// steepness (Fritsch and Carlson's bound).
double monotoneFoot(const Position& end, const Position& inner, double m, double x)
{
    const double h = double(inner.x) - double(end.x);
    const double chord = double(inner.y) / h;
    const double limit = 3 * chord;
    m = chord >= 0 ? std::clamp(m, 0.0, limit) : std::clamp(m, limit, 0.0);
    const double t = (x - double(end.x)) / h;
    return (3 - 2 * t) * t * t * double(inner.y) + (t - 1) * t * t * h * m;
}

} // namespace

Wave::Wave(float x) : crest(x, 0) {}

Wave::Wave(const Wave& other)
    : crest(other.crest), target(other.target), state(other.state),
      ripplePhase(other.ripplePhase), rippleSpeed(other.rippleSpeed),
      previousDifference(other.previousDifference), settled(other.settled),
      hasShape(other.hasShape)
{
    std::copy(other.points, other.points + pointCount, points);
    std::copy(other.secondDerivatives, other.secondDerivatives + pointCount, secondDerivatives);
}

void Wave::update()
{
    if (state == Growing)
        grow();
    else if (state == Released)
        decay();
    ripple();
}

// The crest closes in by a logarithmic step: long strides when far, a jump when near; a
// heavy wave's strides are held back by its weight.
void Wave::grow()
{
    const Position v = target.minus(crest);
    const float dist = std::sqrt(v.x * v.x + v.y * v.y);
    if (dist != 0) {
        const float step = 4 * std::log(dist);
        const float share = step < dist ? step / dist : 1.0f;
        float sideways = v.x * share;
        float up = v.y * share;
        const float weight = std::max(crest.y, target.y);
        if (weight > heavyHeight) {
            const float most = heavyStride * heavyHeight / weight;
            sideways = std::clamp(sideways, -most, most);
            up = std::clamp(up, -heavyRise * most, heavyRise * most);
        }
        crest.translate(sideways, up);
    }
    buildShape(halfStepFactor * crest.y);
    releaseCrest = crest;
}

// sin(t)/t swing from the release height; the wave ends at the first zero crossing after
// it has turned below a height of 4.
void Wave::decay()
{
    if (decayTime != 0)
        crest.y = releaseCrest.y * std::sin(decayTime) / decayTime;
    buildShape(halfStepFactor * releaseCrest.y);
    decayTime += 0.1f;
    const float difference = previousCrest.y - crest.y;
    if (oppositeSigns(previousDifference, difference) && previousCrest.y * previousCrest.y < 16)
        settled = true;
    if (settled && oppositeSigns(previousCrest.y, crest.y))
        state = Finished;
    previousCrest = crest;
    previousDifference = difference;
}

void Wave::buildShape(float w)
{
    const float cx = crest.x;
    const float cy = crest.y;
    points[0] = Position(cx - 3 * w, 0);
    points[1] = Position(cx - 2 * w, 0);
    points[2] = Position(cx - w, 0.3f * cy);
    points[3] = Position(cx - 0.3f * cy, cy);
    points[4] = Position(cx + 0.3f * cy, cy);
    points[5] = Position(cx + w, 0.3f * cy);
    points[6] = Position(cx + 2 * w, 0);
    points[7] = Position(cx + 3 * w, 0);
}

// The inner points wander a little along the diagonal so the bump never looks rigid.
void Wave::ripple()
{
    for (int k = 1; k < pointCount - 1; ++k) {
        const float r = 0.05f * points[k].y * std::cos(k * 0.7853982f + ripplePhase);
        points[k].translate(r, r);
    }
    ripplePhase += rippleSpeed;
    if (ripplePhase > twoPi)
        ripplePhase = 0;
}

void Wave::computeSpline()
{
    hasShape = true;
    for (int i = 0; i + 1 < pointCount; ++i)
        hasShape = hasShape && points[i].x != points[i + 1].x;
    if (hasShape)
        CubicSpline::computeSecondDerivatives(points, pointCount, secondDerivatives);
}

// Through its two outer points, both at the sea's height, the spline swings below the sea and
// above it before it climbs the flank: a little valley a boat slides into and rests in however
// long the wave is held, its bow against the flank. Each foot is a monotone curve instead,
// from the wave's end to its third point, where it meets the spline's slope.
Position Wave::evaluate(double x) const
{
    const float fx = static_cast<float>(x);
    if (!hasShape || x < points[0].x || x > points[pointCount - 1].x)
        return Position(fx, 0);
    const Position& leftInner = points[2];
    const Position& rightInner = points[pointCount - 3];
    double y = 0;
    if (x < leftInner.x)
        y = monotoneFoot(points[0], leftInner, slopeAt(leftInner.x), x);
    else if (x > rightInner.x)
        y = monotoneFoot(points[pointCount - 1], rightInner, slopeAt(rightInner.x), x);
    else
        y = CubicSpline::evaluate(points, secondDerivatives, pointCount, x);
    return Position(fx, static_cast<float>(y));
}

double Wave::slopeAt(double x) const
{
    return CubicSpline::slopeAt(points, secondDerivatives, pointCount, x);
}
