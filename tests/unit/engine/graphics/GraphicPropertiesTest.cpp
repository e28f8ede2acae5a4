/*
 * Checks the small value types behind a picture's placement: angles, points, colours and the
 * combined transform. Most tests run a table of hand-worked cases, with a tolerance where rounding
 * can occur. The setters of an angle bring it into one turn, whereas constructing or copying a
 * Rotation keeps the number as given.
 */
#include <gtest/gtest.h>

#include "engine/graphics/GraphicProperties.h"

TEST(Rotation, NormalisesIntoOneTurn)
{
    struct Case { float start; float set; float rotate; float expected; };
    // In the third row 20 + 350 = 370 wraps to 10; in the second, -90 becomes 270.
    const Case cases[] = {
        {0, 370, 0, 10}, {0, -90, 0, 270}, {0, 20, 350, 10}, {0, 720.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        Rotation r(c.start);
        r.setAngle(c.set);
        r.rotate(c.rotate);
        EXPECT_NEAR(r.getAngle(), c.expected, 1e-3) << c.set << " + " << c.rotate;
    }
    Rotation full;
    full.setAngle(360);
    // Rounding may leave a full turn at 0 or just below 360. Both are the same direction, so
    // either end is accepted.
    EXPECT_TRUE(full.getAngle() < 1e-3f || full.getAngle() > 360 - 1e-3f);
    EXPECT_EQ(Rotation(400).getAngle(), 400) << "the constructor stores as given";
}

TEST(Position, ProjectsOnSegment)
{
    struct Case { Position p, a, b, foot; bool inside; };
    // The foot lies on the endless line and is not clamped to the segment: (15, 5) gives (15, 0)
    // with inside false. In the last row both ends coincide, so the foot is that point and counts
    // as inside.
    const Case cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}, true},
        {{15, 5}, {0, 0}, {10, 0}, {15, 0}, false},
        {{-3, 2}, {0, 0}, {10, 0}, {-3, 0}, false},
        {{0, 0}, {0, 0}, {10, 0}, {0, 0}, true},
        {{7, 7}, {2, 2}, {2, 2}, {2, 2}, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected answer makes the check fail if the call does
        // not write the flag.
        bool inside = !c.inside;
        const Position foot = c.p.projectOnSegment(c.a, c.b, inside);
        EXPECT_FLOAT_EQ(foot.x, c.foot.x);
        EXPECT_FLOAT_EQ(foot.y, c.foot.y);
        EXPECT_EQ(inside, c.inside);
    }
}

TEST(Position, ArithmeticAndSquaredDistance)
{
    const Position a(1, 2);
    EXPECT_FLOAT_EQ(Position(0, 0).squaredDistance(Position(3, 4)), 25);
    EXPECT_TRUE(a.plus(Position(2, 3)).equals(Position(3, 5)));
    EXPECT_TRUE(a.minus(Position(2, 3)).equals(Position(-1, -1)));
    EXPECT_TRUE(a.times(3).equals(Position(3, 6)));
    EXPECT_TRUE(a.differs(Position(1, 3)));
    Position b(5, 5);
    // These two change b in place: (5, 5) - (1, 2) is (4, 3), and (1, 1) more gives (5, 4). The
    // calls above return new points.
    b.subtract(a);
    b.translate(1, 1);
    EXPECT_TRUE(b.equals(Position(5, 4)));
}

TEST(Color, ComparesAllComponents)
{
    const Color c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(c.equals(Color(0.1f, 0.2f, 0.3f, 0.4f)));
    EXPECT_TRUE(c.differs(Color(0.1f, 0.2f, 0.3f, 0.5f)));
    EXPECT_FALSE(c.differs(c));
}

TEST(GraphicProperties, TransformIsTranslateRotateScale)
{
    struct Case { Position position; float angle; Scale scale; Position local, world; };
    // First row: (1, 0) scaled by (2, 1) is (2, 0), turned by 90 degrees (0, 2), moved by (10, 0)
    // it is (10, 2). Another order would give a different point.
    const Case cases[] = {
        {{10, 0}, 90, {2, 1}, {1, 0}, {10, 2}},
        {{0, 0}, 0, {1, 1}, {3, 4}, {3, 4}},
        {{5, 5}, 0, {2, 3}, {1, 1}, {7, 8}},
        {{0, 0}, 180, {1, 1}, {1, 0}, {-1, 0}},
        {{1, 1}, 90, {1, 2}, {0, 1}, {-1, 1}},
    };
    for (const Case& c : cases) {
        GraphicProperties p(c.position, Rotation(c.angle), c.scale, 0, 1, Position());
        const Position w = p.transform(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-5) << c.angle;
        EXPECT_NEAR(w.y, c.world.y, 1e-5) << c.angle;
    }
}

TEST(GraphicProperties, DefaultsAndSetters)
{
    GraphicProperties p;
    EXPECT_EQ(p.getDepth(), 0);
    EXPECT_EQ(p.getAlpha(), 1.0f);
    EXPECT_EQ(p.getScale().getX(), 1);
    p.setRotationAngle(-30);
    EXPECT_NEAR(p.getRotation().getAngle(), 330, 1e-3);
    p.setRotation(Rotation(-30));
    EXPECT_EQ(p.getRotation().getAngle(), -30) << "setRotation copies without normalising";
    float m[16];
    p.setDepth(0.5f);
    p.getMatrix(m);
    // Entries 10 and 14 are the z scale and z translation; the depth of 0.5 must not show up in
    // either.
    EXPECT_EQ(m[10], 1) << "z passes through unchanged";
    EXPECT_EQ(m[14], 0);
}
