/*
 * Checks that a rotation movement turns a position in place about its pivot, taking degrees and
 * turning counter-clockwise for positive angles, and that it has no speed of its own.
 */
#include <gtest/gtest.h>

#include "engine/motion/RotationMovement.h"

TEST(RotationMovementTest, TurnsCounterClockwiseAboutThePivot)
{
    struct Case {
        Position pivot;
        float angle;
        Position start;
        Position expected;
    };
    const Case cases[] = {
        {{0, 0}, 90, {1, 0}, {0, 1}},
        {{0, 0}, -90, {1, 0}, {0, -1}},
        {{1, 1}, 180, {2, 1}, {0, 1}},
        {{5, 5}, 45, {5, 5}, {5, 5}},
        {{10, 0}, 360, {13, 4}, {13, 4}},
    };
    for (const Case& c : cases) {
        RotationMovement turn(c.pivot.x, c.pivot.y, c.angle);
        Position p = c.start;
        turn.apply(p);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.angle;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5) << c.angle;
    }
}

TEST(RotationMovementTest, NamesItselfAndLeavesTheSpeedAlone)
{
    RotationMovement turn(0, 0, 30);
    EXPECT_EQ(turn.getClassName(), "RotationMovement");
    EXPECT_EQ(turn.getSpeed(), 0);
    // Going through the base reference checks what a caller holding only a Movement gets: the
    // rotation keeps its 20 and the point stays at (1, 2).
    Movement& base = turn;
    Rotation r(20);
    Position p(1, 2);
    base.applyRotation(r, p);
    EXPECT_EQ(r.angle, 20);
    EXPECT_TRUE(p.equals(Position(1, 2)));
}
