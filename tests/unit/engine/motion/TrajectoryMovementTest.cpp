/*
 * Drives a trajectory movement frame by frame and checks where a position ends up, for linear,
 * Bezier, circular and pursuit paths. The helpers share one routine: the trajectory gets its type,
 * speed and points, is applied once per frame, and the recorded trace is compared with the
 * expected one. The movement adds relative steps to whatever position it is given, so a test has
 * to start that position on the path: on the first point, or on the second for a circle. Other
 * tests count the messages printed to standard output when a path can't be computed or has points
 * to spare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/motion/TrajectoryMovement.h"

namespace {

using Path = std::vector<Position>;

// The default speed of 1 makes one frame one unit step, so the frame counts in the tests can be
// read as path lengths plus still frames.
void build(TrajectoryMovement& t, TrajectoryType type, const Path& points, float speed = 1)
{
    t.setType(type);
    t.setSpeed(speed);
    for (const Position& p : points)
        t.addPoint(p);
}

// Applies the trajectory once per frame and records where the position is after each frame.
Path run(TrajectoryMovement& t, Position& p, int frames)
{
    Path trace;
    for (int i = 0; i < frames; ++i) {
        t.apply(p);
        trace.push_back(p);
    }
    return trace;
}

std::string describe(const Path& path)
{
    std::string s;
    for (const Position& p : path)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

// The size check must come first and be fatal, because the loop indexes both traces by the length
// of the actual one. A fatal failure leaves only this helper; the calling test goes on.
void expectTrace(const Path& actual, const Path& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i].equals(expected[i]))
            << "frame " << i + 1 << ": " << describe(actual) << "\nexpected " << describe(expected);
}

// A match has to run right up to the newline, so a message followed by more text on its line isn't
// counted. The search resumes one character after each hit, which is enough to move on to the next
// one.
int countLines(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
        ++n;
    return n;
}

// The space at the end of each message is part of what is printed; without it the search for the
// text plus a newline would find nothing.
const std::string notEnoughPoints = "Error: The specified trajectory hasn't enough points. ";
const std::string cannotCalculate = "Error: The specified trajectory can't be calculated. ";
const std::string noTarget = "Error: No target specified for pursuit trajectory. ";

} // namespace

TEST(TrajectoryMovementTest, SpeedIsStepsPerFrameWithTheFractionCarried)
{
    struct Case {
        float speed;
        std::vector<float> stepsPerFrame;
    };
    // At 2.5 the first frame takes 2 steps and keeps 0.5, the second has 3.0 due and takes 3, and
    // the pattern starts over. At 0.5 a step falls due only in every second frame.
    const Case cases[] = {
        {0.5f, {0, 1, 0, 1, 0, 1}},
        {2.5f, {2, 3, 2, 3, 2, 3}},
        {0, {0, 0, 0, 0, 0, 0}},
        {1, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TrajectoryMovement t;
        // Six frames at 2.5 make 15 steps, so the segment of 100 never ends and its end can't
        // disturb the counts.
        build(t, TrajectoryType::Linear, {{0, 0}, {100, 0}}, c.speed);
        Position p;
        float before = 0;
        for (float expected : c.stepsPerFrame) {
            t.apply(p);
            EXPECT_EQ(p.x - before, expected) << "speed " << c.speed;
            before = p.x;
        }
    }
}

TEST(TrajectoryMovementTest, StraightSegmentReachesItsLastPointAndFinishes)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Linear, {{0, 0}, {10, 0}});
    Position p;
    const Path trace = run(t, p, 10);
    EXPECT_TRUE(trace.back().equals(Position(10, 0)));
    EXPECT_TRUE(t.isFinished());
    // With neither loop nor repeat set, further frames must leave a finished position where it is.
    run(t, p, 5);
    EXPECT_TRUE(p.equals(Position(10, 0)));
}

TEST(TrajectoryMovementTest, TurnsAtAWaypointWithoutAPause)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Linear, {{0, 0}, {5, 0}, {5, 5}});
    Position p;
    expectTrace(run(t, p, 10), {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}});
    EXPECT_TRUE(t.isFinished());
}

// The shorter side, 3, gives the number of chunks, and the ten steps along x split into 4, 3 and
// 3. Ten steps and the two still frames between chunks make twelve frames; the end of the last
// chunk costs none.
TEST(TrajectoryMovementTest, GeneralLineIsWalkedInChunksWithTheRemainderCarried)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Linear, {{0, 0}, {10, 3}});
    Position p;
    // A diagonal step then 3, 2 and 2 straight ones; each chunk end costs one still frame.
    expectTrace(run(t, p, 12), {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 1},
                                {5, 2}, {6, 2}, {7, 2}, {7, 2},
                                {8, 3}, {9, 3}, {10, 3}});
    EXPECT_TRUE(t.isFinished());
}

TEST(TrajectoryMovementTest, EverySegmentKindLandsOnItsEnd)
{
    struct Case {
        Position end;
        int frames; // unit steps, plus one still frame per chunk end
    };
    // Straight and exactly diagonal segments take as many frames as their longer side. The uneven
    // ones have 10 steps in 3 chunks, so 10 + 2 = 12. A segment of no length still takes one frame
    // to finish.
    const Case cases[] = {
        {{0, -4}, 4}, {{-3, 0}, 3}, {{3, 3}, 3}, {{-2, 2}, 2}, {{2, -2}, 2}, {{-4, -4}, 4},
        {{3, 10}, 12}, {{-10, -3}, 12}, {{10, -3}, 12}, {{0, 0}, 1},
    };
    for (const Case& c : cases) {
        TrajectoryMovement t;
        build(t, TrajectoryType::Linear, {{0, 0}, c.end});
        Position p;
        const Path trace = run(t, p, c.frames);
        EXPECT_TRUE(trace.back().equals(c.end)) << describe(trace);
        EXPECT_TRUE(t.isFinished()) << describe(trace);
        // One frame before the last the position must still be short of the end, which makes the
        // frame counts exact and not just sufficient. A trace of one frame has no such entry, and
        // its index would wrap around.
        if (c.frames > 1) {
            EXPECT_FALSE(trace[trace.size() - 2].equals(c.end)) << describe(trace);
        }
    }
}

TEST(TrajectoryMovementTest, LoopAndRepeatRestartAfterOneStillFrame)
{
    struct Case {
        bool loop;
        bool repeat;
        std::vector<float> xs;
    };
    // Loop alone goes from 3 back to 0 and out to 3 again as a single pass, so the still frame
    // comes at 3 and not at 0. Repeat goes on from where the last pass ended, and it wins when
    // both are set.
    const Case cases[] = {
        {true, false, {1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 3, 2}},
        {false, true, {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9}},
        {true, true, {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9}},
        {false, false, {1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        TrajectoryMovement t;
        build(t, TrajectoryType::Linear, {{0, 0}, {3, 0}});
        t.setLoop(c.loop);
        t.setRepeat(c.repeat);
        Position p;
        Path expected;
        for (float x : c.xs)
            expected.emplace_back(x, 0);
        SCOPED_TRACE("loop " + std::to_string(c.loop) + " repeat " + std::to_string(c.repeat));
        expectTrace(run(t, p, static_cast<int>(c.xs.size())), expected);
    }
}

TEST(TrajectoryMovementTest, RepeatShiftsEveryPassByTheSameLastPoint)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Linear, {{0, 0}, {2, 0}, {2, 1}});
    t.setRepeat(true);
    Position p;
    // A pass is two steps right and one up, with a still frame before each of the two restarts.
    run(t, p, 3 + 1 + 3 + 1 + 3);
    EXPECT_TRUE(p.equals(Position(6, 3)));
    // The stored points move too, by (2, 1) at each restart, so the third pass starts at (4, 2).
    // Shifting by the already moved last point would add (2, 1) and then (4, 2), putting point 0
    // at (6, 3); the steps would stay the same, so only the points show the difference.
    EXPECT_TRUE(t.getPoint(0).equals(Position(4, 2)));
    EXPECT_TRUE(t.getPoint(2).equals(Position(6, 3)));
}

TEST(TrajectoryMovementTest, BezierIsSubdividedIntoUnitStepsEndingOnTheLastPoint)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Bezier, {{0, 0}, {10, 20}, {20, 20}, {30, 0}});
    Position p;
    // The steps are worked out during apply, so one frame has to run before they can be looked at.
    t.apply(p);
    const std::deque<Position>& steps = t.getSteps();
    ASSERT_GT(steps.size(), 30u);
    EXPECT_TRUE(TrajectoryMovement::isEndEntry(steps[steps.size() - 2]));
    // End entries are markers and not moves, so the limits don't apply to them. A real step may be
    // diagonal but never empty, since an empty one would cost a still frame.
    for (const Position& s : steps) {
        if (TrajectoryMovement::isEndEntry(s))
            continue;
        EXPECT_LE(std::abs(s.x), 1);
        EXPECT_LE(std::abs(s.y), 1);
        EXPECT_FALSE(s.x == 0 && s.y == 0);
    }
    // Up over the hump and down again, finishing on the fourth point.
    float highest = 0;
    // The frame limit turns a curve that never finishes into a failed check instead of a hang.
    for (int i = 0; i < 200 && !t.isFinished(); ++i) {
        t.apply(p);
        highest = std::max(highest, p.y);
    }
    EXPECT_TRUE(t.isFinished());
    EXPECT_TRUE(p.equals(Position(30, 0))) << p.x << ", " << p.y;
    // The height of this curve is 60t(1 - t), which peaks at 15 for t = 0.5; the bounds leave one
    // unit of rounding on either side.
    EXPECT_GE(highest, 14);
    EXPECT_LE(highest, 16);
}

TEST(TrajectoryMovementTest, LoopingBezierRunsTheCurveFromItsLastPointAgainAndAgain)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Bezier, {{0, 0}, {10, 20}, {20, 20}, {30, 0}});
    t.setLoop(true);
    Position p;
    int frames = 0;
    // Even a looping trajectory reports finished at the end of each pass, and the restart frame
    // clears that again. The loops here rely on it to tell one pass from the next.
    while (!t.isFinished() && frames < 200) {
        t.apply(p);
        ++frames;
    }
    ASSERT_TRUE(p.equals(Position(30, 0)));
    // Each later pass is the curve (point 3, point 0, point 2, point 3): it leaves point 3
    // and comes back to it, always along the same trace.
    Path passes[2];
    for (Path& pass : passes) {
        t.apply(p); // the restart costs one still frame
        EXPECT_TRUE(p.equals(Position(30, 0)));
        while (!t.isFinished() && pass.size() < 200) {
            t.apply(p);
            pass.push_back(p);
        }
        EXPECT_TRUE(p.equals(Position(30, 0))) << describe(pass);
    }
    // Two empty passes would compare as equal, so the first must be shown to be a real run.
    ASSERT_GT(passes[0].size(), 10u);
    expectTrace(passes[1], passes[0]);
    float leftmost = 30;
    for (const Position& q : passes[0])
        leftmost = std::min(leftmost, q.x);
    // Half way along the later curve x is 3.75 + 7.5 + 3.75 = 15, so a pass that really swings
    // back goes well below 25.
    EXPECT_LT(leftmost, 25);
}

TEST(TrajectoryMovementTest, BezierLandingOnItsSecondControlPointGoesOnLikeASegment)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Bezier, {{0, 0}, {4, 0}, {8, 0}, {12, 0}});
    Position p;
    // Evenly spaced points on one line make the curve a plain segment from 0 to 12, so x must grow
    // by one in every frame, with no still frame in between.
    const Path trace = run(t, p, 12);
    for (size_t i = 0; i < trace.size(); ++i)
        EXPECT_TRUE(trace[i].equals(Position(static_cast<float>(i + 1), 0))) << describe(trace);
    EXPECT_TRUE(t.isFinished());
}

TEST(TrajectoryMovementTest, CircleGoesCounterClockwiseOverTheTopAndForEver)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Circle, {{100, 100}, {110, 100}});
    // The second point is the rightmost one of a circle of radius 10 about (100, 100), and the
    // walk has to start there for its relative steps to follow that circle.
    Position p(110, 100);
    t.apply(p);
    const Position first = p;
    EXPECT_TRUE(first.equals(Position(109, 100)));
    // After one frame the list still holds the whole turn, which is why its moves must cancel out
    // to (0, 0).
    const size_t ring = t.getSteps().size();
    Position sum;
    for (const Position& s : t.getSteps())
        sum.translate(s.x, s.y);
    EXPECT_TRUE(sum.equals(Position(0, 0)));
    float top = 0;
    // Counting starts at 1 because one step is already taken, so the loop ends after exactly one
    // full turn.
    for (size_t i = 1; i < ring; ++i) {
        t.apply(p);
        if (i == ring / 4) {
            EXPECT_GT(p.y, 105) << "a quarter of the way round, counter-clockwise";
        }
        top = std::max(top, p.y);
        // Unit steps can't follow the circle exactly, so the distance from the centre may exceed
        // the radius by up to 2. Both sides are squared, which saves the root.
        EXPECT_LE(p.squaredDistance(Position(100, 100)), 12 * 12);
    }
    EXPECT_EQ(top, 110);
    EXPECT_TRUE(p.equals(Position(110, 100)));
    t.apply(p);
    EXPECT_FALSE(t.isFinished());
    EXPECT_TRUE(p.equals(first));
}

TEST(TrajectoryMovementTest, FailedComputationsSayWhyEveryFrameAndStayPut)
{
    struct Case {
        TrajectoryType type;
        Path points;
        std::string message;
    };
    // Linear and circular paths need two points and a Bezier curve four. A circle also fails when
    // its second point is the centre itself, lies to the left of it, or is not level with it.
    const Case cases[] = {
        {TrajectoryType::Linear, {}, notEnoughPoints},
        {TrajectoryType::Linear, {{3, 3}}, notEnoughPoints},
        {TrajectoryType::Bezier, {{0, 0}, {1, 1}, {2, 2}}, notEnoughPoints},
        {TrajectoryType::Circle, {{0, 0}}, notEnoughPoints},
        {TrajectoryType::Circle, {{0, 0}, {0, 0}}, cannotCalculate},
        {TrajectoryType::Circle, {{0, 0}, {-5, 0}}, cannotCalculate},
        {TrajectoryType::Circle, {{0, 0}, {5, 1}}, cannotCalculate},
    };
    for (const Case& c : cases) {
        // At speed 0 no step ever falls due, yet the message must still appear in each of the
        // three frames.
        for (float speed : {0.0f, 1.0f}) {
            TrajectoryMovement t;
            build(t, c.type, c.points, speed);
            Position p = t.getPoint(c.type == TrajectoryType::Circle ? 1 : 0);
            const Position start = p;
            // Capturing starts after the set-up, so only what the three frames print is counted.
            testing::internal::CaptureStdout();
            run(t, p, 3);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(countLines(out, c.message), 3) << out;
            EXPECT_TRUE(p.equals(start));
        }
    }
}

TEST(TrajectoryMovementTest, ExtraPointsAreWarnedAboutAndIgnored)
{
    struct Case {
        TrajectoryType type;
        Path points;
        std::string warning;
    };
    const Case cases[] = {
        {TrajectoryType::Bezier, {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {50, 50}},
         "Warning: multiple spline-based trajectories is actually non supported. "
         "Trajectory calculated using the first four points. "},
        {TrajectoryType::Circle, {{0, 0}, {5, 0}, {50, 50}},
         "Warning: Too much points specified: 2 points are enough for a circular trajectory. "
         "Only the two first points will be used. "},
    };
    for (const Case& c : cases) {
        TrajectoryMovement t;
        build(t, c.type, c.points);
        Position p = t.getPoint(c.type == TrajectoryType::Circle ? 1 : 0);
        testing::internal::CaptureStdout();
        t.apply(p);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(out, c.warning), 1) << out;
        // A warning doesn't stop the path: the position must have left its starting point after
        // one frame.
        EXPECT_FALSE(p.equals(t.getPoint(c.type == TrajectoryType::Circle ? 1 : 0)));
    }
}

TEST(TrajectoryMovementTest, PursuitStepsTowardTheTargetAndLandsOnIt)
{
    TrajectoryMovement t;
    build(t, TrajectoryType::Pursuit, {});
    Position target(3.5f, 0);
    // The trajectory follows the target through this pointer, so the later calls of set take
    // effect without another setTarget. The target has to stay alive as long as the trajectory is
    // applied.
    t.setTarget(&target);
    Position p;
    // After three whole steps only 0.5 is left, so the fourth is cut short to land on the target
    // instead of passing it, and the fifth stays there.
    expectTrace(run(t, p, 5), {{1, 0}, {2, 0}, {3, 0}, {3.5f, 0}, {3.5f, 0}});
    target.set(3.5f, 10);
    t.apply(p);
    EXPECT_TRUE(p.equals(Position(3.5f, 1)));
    target.set(6.5f, 5);
    t.apply(p);
    // From (3.5, 1) to (6.5, 5) is (3, 4), a distance of 5, so one unit step moves by (0.6, 0.8).
    EXPECT_NEAR(p.x, 3.5f + 0.6f, 1e-6);
    EXPECT_NEAR(p.y, 1 + 0.8f, 1e-6);
    EXPECT_FALSE(t.isFinished());
}

TEST(TrajectoryMovementTest, PursuitWithoutTargetComplainsOncePerFrameWithAUnitDue)
{
    struct Case {
        float speed;
        int frames;
        int messages;
    };
    // Messages count frames in which a step is due, not the steps themselves: 0.5 has one due in
    // three of six frames, while 2.5 has two or three due in each frame and still prints once.
    const Case cases[] = {{0.5f, 6, 3}, {1, 4, 4}, {2.5f, 4, 4}, {0, 4, 0}};
    for (const Case& c : cases) {
        TrajectoryMovement t;
        build(t, TrajectoryType::Pursuit, {{0, 0}}, c.speed);
        Position p;
        testing::internal::CaptureStdout();
        run(t, p, c.frames);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(out, noTarget), c.messages) << "speed " << c.speed;
        EXPECT_TRUE(p.equals(Position(0, 0)));
        // The units missed while there was no target are not made up afterwards.
        Position target(100, 0);
        t.setTarget(&target);
        t.apply(p);
        // The extra 1 leaves room for a carried fraction. Making up the four missed frames at
        // speed 1 would put x at 5, well over the limit of 2.
        EXPECT_LE(p.x, c.speed + 1) << "speed " << c.speed;
    }
}

TEST(TrajectoryMovementTest, BezierWithAbsurdCoordinatesIsStillComputed)
{
    // Beyond float precision halving stops shrinking the curve; the subdivision must end anyway.
    TrajectoryMovement t;
    build(t, TrajectoryType::Bezier, {{3e7f, 0}, {3e7f + 64, 1e9f}, {-1e9f, 64}, {3e7f + 128, 0}});
    Position p = t.getPoint(0);
    t.apply(p);
    EXPECT_FALSE(t.getSteps().empty());
    // Floats near 3e7 lie 2 apart, so a unit step can round to no change or to a move of 2.
    EXPECT_LE(std::abs(p.x - 3e7f), 2);
}

TEST(TrajectoryMovementTest, LongBezierStillEndsOnItsLastPoint)
{
    TrajectoryMovement t;
    // At 500 steps a frame the limit of 200 frames allows 100,000 steps. The curve can't be longer
    // than the lines joining its four points, about 14,400 in all.
    build(t, TrajectoryType::Bezier, {{0, 0}, {2000, 3000}, {6000, -3000}, {8000, 0}}, 500);
    Position p;
    for (int i = 0; i < 200 && !t.isFinished(); ++i)
        t.apply(p);
    EXPECT_TRUE(t.isFinished());
    EXPECT_TRUE(p.equals(Position(8000, 0))) << p.x << ", " << p.y;
}

TEST(TrajectoryMovementTest, AbsurdSpeedsNeitherStallNorMove)
{
    struct Case {
        float speed;
        float expectedX;
    };
    // Beyond 2^24 taking one unit at a time would never bring the owed progress down.
    const Case cases[] = {{1e9f, 10000}, {-3, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        TrajectoryMovement t;
        build(t, TrajectoryType::Linear, {{0, 0}, {1e6f, 0}}, c.speed);
        Position p;
        run(t, p, 2);
        EXPECT_EQ(p.x, 2 * c.expectedX) << "speed " << c.speed;
    }
}
