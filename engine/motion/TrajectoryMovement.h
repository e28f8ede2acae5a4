#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/motion/Movement.h"

// The data-file words are "linear", "bezier", "circle" and "pursuit".
enum class TrajectoryType { Linear = 1, Bezier = 2, Circle = 3, Pursuit = 4 };

// Walks a position along a path broken into precomputed unit steps; `speed` says how many
// steps are taken per frame, fractions carried over. The moved position must start on the
// first point (on the second for a circle): steps are relative and segment ends are found by
// exact equality.
class TrajectoryMovement : public Movement {
public:
    TrajectoryMovement() = default;
    void apply(Position& p) override;
    std::string getClassName() const override { return "TrajectoryMovement"; }

    void setType(TrajectoryType t) { type = t; }
    TrajectoryType getType() const { return type; }
    void setLoop(bool flag) { loop = flag; }
    void setRepeat(bool flag) { repeat = flag; }
    // The point a pursuit follows; not owned. Nothing in the level files sets it.
    void setTarget(Position* p) { target = p; }
    void addPoint(Position p);
    // Point i counted from 0; (0, 0) for an index past the end.
    Position getPoint(size_t i) const;
    size_t getPointCount() const { return points.size(); }
    bool isFinished() const { return finished; }
    // The steps still to come, front first; the end entry marks the end of a computed part.
    const std::deque<Position>& getSteps() const { return steps; }

    void compute();
    void nextSegment();

    // Closes a straight chunk or a curve in `steps`; never added to a position.
    static bool isEndEntry(const Position& s) { return s.x == 10000 && s.y == 10000; }

private:
    // False when the unit could not be taken and the frame's remaining units are dropped.
    bool performUnit(Position& p);
    void followSteps(Position& p);
    bool pursue(Position& p);
    void restart();
    Position takeStep();
    bool computeLinear();
    bool computeBezier();
    bool computeCircle();
    void computeChunk(float dx, float dy);
    void subdivide(const Position& a, const Position& b, const Position& c, const Position& d,
                   std::vector<Position>& curve, int depth) const;

    std::vector<Position> points;
    TrajectoryType type = TrajectoryType::Linear;
    Position* target = nullptr;
    uint32_t segmentIndex = 1;
    std::deque<Position> steps;
    bool computed = false;
    bool finished = false;
    bool loop = false;
    bool repeat = false;
    bool chunked = false;
    float carry = 0;
    float progress = 0;
    Position lastPoint;
    Position segmentEnd;
    Position segmentStart;
};
