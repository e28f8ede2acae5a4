/*
 * Moves a position along straight segments, a Bezier curve or a circle by replaying queued
 * relative steps, or chases a target without a queue. apply turns speed into whole units, and each
 * unit goes through performUnit, which restarts a finished path, pursues or follows the queue.
 * compute fills the queue for the current segment, and nextSegment moves on once the position
 * equals the segment's end. Because the steps are relative, the position, the segment fields and
 * the queue must stay in agreement.
 */
#include "engine/motion/TrajectoryMovement.h"

#include <cmath>

#include "engine/core/Console.h"

namespace {

// Must hold the same coordinates that isEndEntry compares with, or the marker would be added to
// the position as a step.
const Position endEntry(10000, 10000);
const char* const notEnoughPoints = "Error: The specified trajectory hasn't enough points. ";

// Deep enough for any curve a level can hold (a quarter of a million unit steps); it only
// stops absurd coordinates, where halving no longer shrinks anything, from recursing for ever.
const int maxSubdivisionDepth = 18;

// Far beyond any sensible speed; an absurd one from a data file must not stall the frame.
const int maxUnitsPerFrame = 10000;

void report(const char* message)
{
    Console::print(message);
}

// Zero gives -1, so callers rule out a zero difference first.
float sign(float v)
{
    return v > 0 ? 1.0f : -1.0f;
}

Position midpoint(const Position& a, const Position& b)
{
    return Position((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Measured per axis, since one step may move a unit in x and in y together.
bool fartherThanOneUnit(const Position& a, const Position& b)
{
    return std::fabs(a.x - b.x) > 1 || std::fabs(a.y - b.y) > 1;
}

// Takes one whole unit out of an accumulated displacement, if there is one.
float takeUnit(float& owed)
{
    if (owed >= 1) {
        owed -= 1;
        return 1;
    }
    if (owed <= -1) {
        owed += 1;
        return -1;
    }
    return 0;
}

} // namespace

void TrajectoryMovement::addPoint(Position p)
{
    if (points.empty())
        segmentStart = p;
    else if (points.size() == 1)
        segmentEnd = p;
    points.push_back(p);
    lastPoint = p;
}

Position TrajectoryMovement::getPoint(size_t i) const
{
    return i < points.size() ? points[i] : Position();
}

void TrajectoryMovement::apply(Position& p)
{
    // A failed compute leaves computed false, so it is tried, and its error printed, again on the
    // next apply.
    if (!computed && type != TrajectoryType::Pursuit)
        compute();
    progress += speed;
    const float due = std::floor(progress);
    // Written as a negation so that a NaN also returns here.
    if (!(due >= 1))
        return;
    // The fraction stays for later frames: at speed 0.75 four frames take 0, 1, 1 and 1 units.
    // Units above the cap are subtracted as well, so they never pile up.
    progress -= due;
    const int units = due < maxUnitsPerFrame ? static_cast<int>(due) : maxUnitsPerFrame;
    for (int i = 0; i < units; ++i)
        if (!performUnit(p))
            return; // the units still owed this frame are dropped, not saved up for later
}

bool TrajectoryMovement::performUnit(Position& p)
{
    if (finished)
        restart();
    else if (type == TrajectoryType::Pursuit)
        return pursue(p);
    else
        followSteps(p);
    return true;
}

void TrajectoryMovement::followSteps(Position& p)
{
    // A failed compute leaves no steps, and takeStep needs at least one.
    if (steps.empty())
        return;
    Position s = takeStep();
    if (isEndEntry(s)) {
        if (type == TrajectoryType::Bezier) {
            finished = true;
            return;
        }
        if (p.equals(segmentEnd)) {
            nextSegment();
            return;
        }
        // A chunk covers only part of a sloped line, so the next one is computed from the carried
        // fraction. This unit makes no move.
        if (chunked) {
            compute();
            return;
        }
        // An axis-aligned or diagonal segment has a single step, which takeStep has already put
        // back in the queue; it is replayed without losing a unit to the marker.
        s = takeStep();
    }
    p.translate(s.x, s.y);
    // Equality is exact, so straight segments need whole-number lengths along each axis. A circle
    // is exempt because its segmentEnd is the starting point, which it may pass and keep turning.
    if (type != TrajectoryType::Circle && p.equals(segmentEnd))
        nextSegment();
}

bool TrajectoryMovement::pursue(Position& p)
{
    // Returning false drops the frame's other units, so the error is printed at most once per
    // apply.
    if (!target) {
        report("Error: No target specified for pursuit trajectory. ");
        return false;
    }
    const Position d = target->minus(p);
    if (d.x == 0 && d.y == 0)
        return true;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A distance of (3, 4) gives a step of (0.6, 0.8); within one unit the position lands on the
    // target instead of overshooting.
    if (length > 1)
        p.translate(d.x / length, d.y / length);
    else
        p.translate(d.x, d.y);
    return true;
}

// Only reached once finished; this unit makes no move.
void TrajectoryMovement::restart()
{
    if (loop) {
        // Adds a straight segment from the last point back to the first. Index 0 names its end, so
        // nextSegment then continues with point 1.
        segmentStart = lastPoint;
        segmentEnd = getPoint(0);
        segmentIndex = 0;
        finished = false;
        compute();
    }
    if (repeat) {
        // lastPoint itself is not moved, so it stays the constant offset of each repeat. A path
        // from (0, 0) to (5, 0) next runs from (5, 0) to (10, 0), then to (15, 0).
        for (Position& point : points)
            point.translate(lastPoint.x, lastPoint.y);
        segmentStart = getPoint(0);
        segmentEnd = getPoint(1);
        segmentIndex = 1;
        finished = false;
        compute();
    }
}

Position TrajectoryMovement::takeStep()
{
    const Position s = steps.front();
    steps.pop_front();
    // The step goes to the back, so the queue repeats until compute replaces it; a circle, which
    // has no end marker, turns on this way.
    steps.push_back(s);
    return s;
}

void TrajectoryMovement::nextSegment()
{
    if (segmentIndex + 1 >= points.size()) {
        finished = true;
        return;
    }
    segmentIndex += 1;
    segmentStart = segmentEnd;
    segmentEnd = points[segmentIndex];
    compute();
}

void TrajectoryMovement::compute()
{
    steps.clear();
    chunked = false;
    switch (type) {
    case TrajectoryType::Linear:
        computed = computeLinear();
        break;
    case TrajectoryType::Bezier:
        computed = computeBezier();
        break;
    case TrajectoryType::Circle:
        computed = computeCircle();
        break;
    case TrajectoryType::Pursuit:
        break;
    }
}

bool TrajectoryMovement::computeLinear()
{
    if (points.size() < 2) {
        report(notEnoughPoints);
        return false;
    }
    const float dx = segmentEnd.x - segmentStart.x;
    const float dy = segmentEnd.y - segmentStart.y;
    // The empty step still gives followSteps a move after which it sees the end reached and goes
    // to the next segment.
    if (dx == 0 && dy == 0)
        steps.emplace_back(0, 0);
    else if (dx == 0)
        steps.emplace_back(0, sign(dy));
    else if (dy == 0)
        steps.emplace_back(sign(dx), 0);
    else if (std::fabs(dy / dx) == 1)
        steps.emplace_back(sign(dx), sign(dy));
    else
        computeChunk(dx, dy);
    steps.push_back(endEntry);
    return true;
}

// One diagonal step, then the straight steps along the major axis that keep the path on the
// line; the fraction left over is carried into the next chunk.
void TrajectoryMovement::computeChunk(float dx, float dy)
{
    chunked = true;
    const bool alongY = std::fabs(dy / dx) > 1;
    const float ratio = alongY ? std::fabs(dy / dx) : std::fabs(dx / dy);
    const Position straight = alongY ? Position(0, sign(dy)) : Position(sign(dx), 0);
    steps.emplace_back(sign(dx), sign(dy));
    // From (0, 0) to (5, 2) the ratio is 2.5: the first chunk is (1, 1) and two steps of (1, 0),
    // leaving a carry of -0.5. The second chunk reaches (5, 2) after (1, 1) and one (1, 0).
    float a = ratio + carry;
    while (a >= 1) {
        a -= 1;
        steps.push_back(straight);
    }
    // The diagonal step also advanced one unit along the major axis, hence the 1 taken off.
    carry = a - 1;
}

bool TrajectoryMovement::computeBezier()
{
    if (points.size() < 4) {
        report(notEnoughPoints);
        return false;
    }
    if (points.size() > 4)
        report("Warning: multiple spline-based trajectories is actually non supported. "
               "Trajectory calculated using the first four points. ");
    std::vector<Position> curve{segmentStart};
    subdivide(segmentStart, segmentEnd, points[2], points[3], curve, 0);
    curve.push_back(points[3]);
    Position owed;
    for (size_t i = 1; i < curve.size(); ++i) {
        if (curve[i].equals(curve[i - 1]))
            continue;
        // Curve points lie fractions apart, so movement adds up until a whole unit is due: two
        // moves of 0.6 give one step and leave 0.2.
        owed.translate(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y);
        const Position step(takeUnit(owed.x), takeUnit(owed.y));
        if (step.x != 0 || step.y != 0)
            steps.push_back(step);
    }
    steps.push_back(endEntry);
    return true;
}

// Midpoint subdivision until neighbouring curve points are at most one unit apart.
void TrajectoryMovement::subdivide(const Position& a, const Position& b, const Position& c,
                                   const Position& d, std::vector<Position>& curve, int depth) const
{
    const Position ab = midpoint(a, b);
    const Position bc = midpoint(b, c);
    const Position cd = midpoint(c, d);
    const Position abc = midpoint(ab, bc);
    const Position bcd = midpoint(bc, cd);
    const Position m = midpoint(abc, bcd);
    const bool deeper = depth < maxSubdivisionDepth;
    // First half, midpoint, second half: this order keeps the points in sequence along the curve,
    // which the differences in computeBezier rely on.
    if (deeper && fartherThanOneUnit(m, a))
        subdivide(a, ab, abc, m, curve, depth + 1);
    curve.push_back(m);
    if (deeper && fartherThanOneUnit(d, m))
        subdivide(m, bcd, cd, d, curve, depth + 1);
}

bool TrajectoryMovement::computeCircle()
{
    if (points.size() < 2) {
        report(notEnoughPoints);
        return false;
    }
    if (points.size() > 2)
        report("Warning: Too much points specified: 2 points are enough for a circular trajectory. "
               "Only the two first points will be used. ");
    const Position centre = segmentStart;
    const Position start = segmentEnd;
    // The first point is the centre and the second the start, which must lie directly to its right
    // because the ring begins at angle 0.
    if (!(centre.y == start.y && start.x > centre.x)) {
        report("Error: The specified trajectory can't be calculated. ");
        return false;
    }
    const float radius = start.x - centre.x;
    const float degree = 0.017453292f;
    std::vector<Position> ring;
    ring.reserve(361);
    for (int a = 0; a <= 180; ++a) {
        const float theta = static_cast<float>(a) * degree;
        ring.emplace_back(std::floor(centre.x + radius * std::cos(theta)),
                          std::floor(centre.y + radius * std::sin(theta)));
    }
    // The second half mirrors the first through the centre, with ceil in place of floor so that
    // the rounding is mirrored too.
    for (int a = 181; a <= 360; ++a) {
        const float theta = static_cast<float>(a - 180) * degree;
        ring.emplace_back(std::ceil(centre.x - radius * std::cos(theta)),
                          std::ceil(centre.y - radius * std::sin(theta)));
    }
    for (size_t i = 1; i < ring.size(); ++i) {
        const Position d = ring[i].minus(ring[i - 1]);
        // Degrees that round to the same point add no step. On a large circle one degree can span
        // several units, and that whole move is one step.
        if (d.x != 0 || d.y != 0)
            steps.push_back(d);
    }
    return true;
}
