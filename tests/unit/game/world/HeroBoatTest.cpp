/*
 * Checks the boat's steering feedback, its collision response and the geometry behind them. The
 * fixture's tests work on the boat owned by the Level singleton, which is built on first use and
 * destroyed after each test, so position, speed and collected essences carry over only within one
 * test. Bounces are driven by calling onCollision directly with a contact edge, then reading back
 * position and speed. The lean, line crossing and CollisionDummy tests need neither a level nor a
 * GL context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/GlContext.h"
#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"
#include "engine/motion/RotationMovement.h"
#include "game/world/CollisionDummy.h"
#include "game/world/Essence.h"
#include "game/world/FloatMovement.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Obstacle.h"
#include "game/world/Vector.h"

namespace {

// The empty update lets a test hand the level a play screen that does nothing by itself.
class Screen : public GameState {
public:
    void update() override {}
};

// Records the last contact it was told of.
class Listener : public GameObject {
public:
    void onCollision(GameObject* o, Position a, Position b, Position c, Position d) override
    {
        other = o;
        points = {a, b, c, d};
        ++calls;
    }
    GameObject* other = nullptr;
    std::vector<Position> points;
    // Tells one call from several, since the stored contact would look the same after either.
    int calls = 0;
};

class HeroBoatTest : public GlContextTest {
protected:
    // The screens of the tests are gone by now: the level must not reach them.
    void TearDown() override
    {
        Level::getInstance()->setPlayScreen(nullptr);
        Level::destroy();
    }

    // Asked anew on each call, because the level owns the boat and a kept pointer would dangle
    // once the level is destroyed.
    HeroBoat* boat() { return Level::getInstance()->getHeroBoat(); }

    // A contact edge of the given width; the obstacle stands far off so that the boat's
    // own outline finds no contact of its own and the edge passed in is used.
    void hit(GameObject& other, float width)
    {
        boat()->onCollision(&other, Position(0, 0), Position(width, 0), Position(), Position());
    }
};

}  // namespace

TEST(HeroBoatLean, FollowsTheHorizontalSpeed)
{
    struct Case {
        float speed;
        int lean;
    };
    // The cases sit on both sides of each threshold. Below 1 in either direction the lean stays at
    // 2, from 1 up to and including 10 it moves one step to 3 or 1, and beyond 10 it reaches 4 or
    // 0. So 10 still gives 3 while 10.5 gives 4.
    for (const Case c : {Case{0.5f, 2}, Case{1, 3}, Case{-1, 1}, Case{10, 3}, Case{10.5f, 4},
                         Case{-10.5f, 0}, Case{-10, 1}, Case{0, 2}, Case{-0.99f, 2}})
        EXPECT_EQ(HeroBoat::leanFor(c.speed), c.lean) << c.speed;
}

TEST(VectorCrossing, EveryPairOfUprightAndSlantedLines)
{
    struct Case {
        Position a;
        Vector u;
        Position b;
        Vector v;
        Position expected;
    };
    // Each line is a point and a direction. An upright line has no slope to divide by, so it is
    // tried as the second line, as the first and as both: x = 3 crosses y = 1 at (3, 1) in either
    // order, and two parallel uprights yield (0, 0).
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 2}, {1, -1}, {1, 1}},
        {{0, 1}, {2, 0}, {3, -5}, {0, 4}, {3, 1}},
        {{3, -5}, {0, 4}, {0, 1}, {2, 0}, {3, 1}},
        {{3, 0}, {0, 1}, {7, 0}, {0, -2}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Position p = Vector::intersection(c.a, c.u, c.b, c.v);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    // The vector runs from the first point to the second: 4 - 1 = 3 and 0 - 2 = -2.
    const Vector between(Position(1, 2), Position(4, 0));
    EXPECT_EQ(between.dx, 3);
    EXPECT_EQ(between.dy, -2);
}

TEST_F(HeroBoatTest, BuiltAsTheLevelsBoat)
{
    HeroBoat* b = boat();
    EXPECT_EQ(b->getClassName(), "HeroBoat");
    const auto children = b->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children.front(), b->getHull());
    EXPECT_EQ(b->getHull()->getGraphic()->getProperties().getDepth(), 1.0f);
    EXPECT_EQ(b->getMouth()->getPosition()->y, 58);
    EXPECT_EQ(b->getEar()->getPosition()->x, 70);
    EXPECT_EQ(b->getHullProxy()->getOwner(), b);
    EXPECT_EQ(b->getHullPicture().getPolygon().getVertices().size(), 4u);
    EXPECT_EQ(b->getMovement()->getClassName(), "FloatMovement");
    EXPECT_EQ(b->getPosition()->x, 0);
    b->setFillColor(Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(b->getHullPicture().getFillColor().green, 0.2f);
}

TEST_F(HeroBoatTest, ACollectedEssenceKeepsItsWorldPlace)
{
    Level* level = Level::getInstance();
    Screen screen;
    level->setPlayScreen(&screen);
    HeroBoat* b = boat();
    b->setPosition(Position(100, 50));
    b->getGraphic()->getProperties().setRotationAngle(30);

    auto* named = new Essence(Essence::Water);
    named->setPosition(Position(140, 90));
    named->setId("drop");
    auto* plain = new Essence(Essence::Air);
    plain->setPosition(Position(60, 20));
    // One essence is listed twice, so the empty list expected below requires the removal of both
    // entries, not just the first one found.
    level->getActors() = {named, plain, named};
    level->getActorsById() = {{"drop", named}, {"other", plain}};

    for (Essence* e : {named, plain}) {
        // Copied before the contact, because collecting the essence rewrites its position in the
        // boat's own coordinates.
        const Position before = *e->getPosition();
        b->onCollision(e, Position(), Position(), Position(), Position());
        // Back to the world: turn by the boat's tilt, then move by its position.
        Position world = *e->getPosition();
        // The turn changes world in place. For the first essence it must give the offset (40, 40),
        // which the boat's position (100, 50) brings back to (140, 90).
        RotationMovement(0, 0, 30).apply(world);
        EXPECT_NEAR(world.x + 100, before.x, 1e-3);
        EXPECT_NEAR(world.y + 50, before.y, 1e-3);
        EXPECT_EQ(e->getParent(), b);
    }
    EXPECT_TRUE(level->getActors().empty());
    EXPECT_EQ(level->getActorsById().size(), 1u);
    // This entry stays because the plain essence was never given the id "other"; the entry under
    // "drop" goes because it matches the id set on its essence.
    EXPECT_EQ(level->getActorsById().count("other"), 1u);
    EXPECT_EQ(b->getEar()->getEssences().size(), 2u);
    for (Essence* e : {named, plain}) {
        // Taken out of the boat's children before deletion, so that list holds no pointer to a
        // freed essence when the level is destroyed.
        b->removeChild(e);
        delete e;
    }
}

TEST_F(HeroBoatTest, BouncesOffAStillObstacle)
{
    struct Case {
        float width;
        float obstacleX;
        float jump;
        float speed;
    };
    // Obstacles on the right push the boat left, and the other way round.
    const Case cases[] = {
        {3, 5000, -0.6f, -1.5f},
        {3, -5000, 0.6f, 1.5f},
        {20, 5000, -0.5f, -1.25f},
    };
    for (const Case& c : cases) {
        // All cases share one boat, so it returns to the origin and x after the hit is the jump
        // alone.
        boat()->setPosition(Position(0, 0));
        boat()->getMovement()->setSpeed(0);
        Obstacle rock(false, 0.5f);
        rock.setPosition(Position(c.obstacleX, 0));
        hit(rock, c.width);
        // A contact 3 wide gives a jump of 3 x 0.2 = 0.6 and a speed of 3 x 0.5 = 1.5. At 20 wide
        // the strength is held at 2.5, which gives 0.5 and 1.25, so a wide contact pushes less
        // than this narrow one.
        EXPECT_FLOAT_EQ(boat()->getPosition()->x, c.jump) << c.width;
        EXPECT_FLOAT_EQ(boat()->getMovement()->getSpeed(), c.speed) << c.width;
        // The rock has no movement, so the boat takes the whole displacement.
        EXPECT_EQ(rock.getPosition()->x, c.obstacleX);
    }
}

TEST_F(HeroBoatTest, AFloatingObstacleIsPushedByTheMassRatio)
{
    Obstacle log(false, 0.5f);
    FloatMovement floating(0.6f, 0.5f, 0, 45, 30, 70, 0);
    log.setMovement(&floating);
    log.setPosition(Position(5000, 0));
    hit(log, 3);
    // r = 0.3 / 0.6: the log moves 3 away at 3 x 0.5 x 0.5, the boat gets 3 x 0.5 / 0.5.
    EXPECT_FLOAT_EQ(log.getPosition()->x, 5003);
    EXPECT_FLOAT_EQ(floating.getSpeed(), 0.75f);
    EXPECT_FLOAT_EQ(boat()->getPosition()->x, -0.6f);
    EXPECT_FLOAT_EQ(boat()->getMovement()->getSpeed(), -3);

    // A weightless float would give an endless push: it counts as an equal mass.
    FloatMovement weightless(0, 0.5f, 0, 45, 30, 70, 0);
    // The speeds 0.75 and -3 are left over from the first hit. With a ratio of 1 both bodies get 3
    // x 0.5 = 1.5, which also shows that a hit replaces the speed instead of adding to it.
    log.setMovement(&weightless);
    hit(log, 3);
    EXPECT_FLOAT_EQ(weightless.getSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(boat()->getMovement()->getSpeed(), -1.5f);
}

TEST_F(HeroBoatTest, SeveralContactsGiveTheEdgeBetweenTheFirstAndTheLast)
{
    // A square over the boat's lower right corner crosses its bottom and its right side.
    Obstacle corner(false, 0.5f);
    corner.setOutline(Polygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}));
    corner.setGraphic(Level::getInstance()->getBackground()->getGraphic());
    corner.setPosition(Position(105, 0));
    // The edge passed in is only 3 wide and would give a jump of -0.6. The -0.5 expected below can
    // only come from the wider edge that the boat finds itself.
    hit(corner, 3);
    // The edge runs from (0, 75) to (105, 0): wider than 5, so m = 5 x 0.5.
    EXPECT_FLOAT_EQ(boat()->getPosition()->x, -0.5f);
    EXPECT_FLOAT_EQ(boat()->getMovement()->getSpeed(), -1.25f);
    // The graphic is borrowed from the level's background, so the obstacle lets go of it before
    // leaving scope.
    corner.setGraphic(nullptr);
}

TEST_F(HeroBoatTest, UpdateKeepsTheHullProxyOverTheHullAndLeansTheMouth)
{
    HeroBoat* b = boat();
    b->setPosition(Position(300, 120));
    b->getGraphic()->getProperties().setRotationAngle(12);
    // Before the sea has been drawn the float movement leaves the speed as it is.
    b->getMovement()->setSpeed(12);
    // Position, tilt and speed are set first because update reads them: a speed of 12 is beyond 10
    // and leans the mouth to 4, and the proxy takes over the boat's place and angle.
    b->update(0);
    EXPECT_EQ(b->getMouth()->getLean(), 4);
    const CollisionDummy* proxy = b->getHullProxy();
    EXPECT_EQ(proxy->getPosition()->x, b->getPosition()->x);
    EXPECT_EQ(proxy->getPosition()->y, b->getPosition()->y);
    EXPECT_EQ(proxy->getGraphic()->getProperties().getRotation().getAngle(),
              b->getGraphic()->getProperties().getRotation().getAngle());
    // A depth of 1 means that each matrix pushed while drawing was popped again.
    EXPECT_EQ(matrixDepth(), 1);
}

TEST(CollisionDummyTest, PassesContactsOnUnchanged)
{
    Listener owner;
    CollisionDummy dummy(&owner);
    EXPECT_EQ(dummy.getClassName(), "CollisionDummy");
    EXPECT_EQ(dummy.getShape()->getPolygons().front().getVertices().size(), 7u);
    GameObject other;
    dummy.onCollision(&other, Position(1, 2), Position(3, 4), Position(5, 6), Position(7, 8));
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.other, &other);
    for (int i = 0; i < 4; ++i) {
        // The coordinates count up from 1 to 8, so a swapped or dropped point shows: index 2 must
        // be (5, 6).
        EXPECT_EQ(owner.points[i].x, 2 * i + 1);
        EXPECT_EQ(owner.points[i].y, 2 * i + 2);
    }
}
