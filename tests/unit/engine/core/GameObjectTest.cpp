/*
 * Checks how GameObject builds its collision outline, passes updates to its children, holds its
 * position and registers with a GameState. The outline tests run in a fixture that puts foreign
 * transforms on the GL matrix stack first, then compare depth and matrix afterwards. World
 * coordinates come from adding up the positions of an object and its ancestors, with the graphic's
 * own placement applied before them when its shape is used. The remaining tests need no GL fixture
 * and look at ownership: children, graphics and states are plain pointers, while the position
 * belongs to the object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "support/GlContext.h"

namespace {

Shape unitSquare()
{
    return Shape({Rectangle(Position(0, 0), 1, 1)});
}

void expectVertices(const Polygon& polygon, const std::vector<Position>& expected)
{
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing past
    // a shorter vertex list.
    ASSERT_EQ(polygon.getVertices().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(polygon.getVertices()[i].equals(expected[i]))
            << "vertex " << i << " is (" << polygon.getVertices()[i].x << ", "
            << polygon.getVertices()[i].y << ")";
}

// Counts its updates and can run something inside them.
class Counted : public GameObject {
public:
    void update(uint32_t ticks) override
    {
        ++updates;
        // The base class passes the update on to the children, so an override that left this out
        // would cut them off.
        GameObject::update(ticks);
    }
    int updates = 0;
};

class Screen : public GameState {
public:
    void update() override {}
};

struct GameObjectShapeTest : GlContextTest {
    // Something else on the stack, as when a screen's camera is set: the outline ignores it
    // and leaves it in place.
    void SetUp() override
    {
        GlContextTest::SetUp();
        // The scale of 3 sits on a pushed level above the translation. An outline built from the
        // current matrix would come out three times too large, and a missing pop would show in the
        // depth.
        glTranslatef(7, 9, 0);
        glPushMatrix();
        glScalef(3, 3, 1);
        before = modelView();
        depthBefore = matrixDepth();
    }
    void expectStackUnchanged()
    {
        EXPECT_EQ(matrixDepth(), depthBefore);
        EXPECT_EQ(modelView(), before);
    }
    std::vector<float> before;
    int depthBefore = 0;
};

} // namespace

TEST_F(GameObjectShapeTest, OwnShapeIsMovedByTheObjectAndItsAncestors)
{
    Shape square = unitSquare();
    GameObject grandparent, parent, child;
    grandparent.addChild(&parent);
    parent.addChild(&child);
    parent.setPosition(Position(100, 0));
    child.setPosition(Position(10, 20));
    // The object is given the address of a local square; the last check of this test shows that
    // building the outline leaves that square's vertices alone.
    child.setShape(&square);
    // The caller owns the returned shape, hence the unique_ptr. The corner (0, 0) becomes (0 + 10
    // + 100, 0 + 20 + 0) = (110, 20); the grandparent has no position and adds nothing.
    std::unique_ptr<Shape> world(child.getCollisionShape());
    expectStackUnchanged();
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->getPolygons().size(), 1u);
    expectVertices(world->getPolygons()[0], {{110, 20}, {111, 20}, {111, 21}, {110, 21}});
    EXPECT_TRUE(world->getPolygons()[0].getCenter().equals(Position(110.5f, 20.5f)));
    EXPECT_TRUE(square.getPolygons()[0].getVertices()[0].equals(Position(0, 0)));
}

TEST_F(GameObjectShapeTest, WithoutAPositionTheOwnShapeIsCopiedAsItIs)
{
    Shape square = unitSquare();
    GameObject parent, child;
    // The parent's 100 must not appear in the result: an object without a position takes no
    // ancestor's offset either.
    parent.setPosition(Position(100, 0));
    parent.addChild(&child);
    child.setShape(&square);
    std::unique_ptr<Shape> world(child.getCollisionShape());
    expectStackUnchanged();
    ASSERT_NE(world, nullptr);
    expectVertices(world->getPolygons()[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST_F(GameObjectShapeTest, GraphicShapeIsMappedThroughTheGraphicInTheObjectsFrame)
{
    GraphicProperties placement;
    placement.setPosition(5, 5);
    placement.setRotationAngle(90);
    Graphic graphic({}, placement, new Shape(unitSquare()));
    // With picture shapes off, the outline comes from the shape handed to the constructor.
    graphic.setUsePictureShapes(false);
    GameObject parent, child;
    parent.setPosition(Position(100, 0));
    parent.addChild(&child);
    child.setGraphic(&graphic);
    child.setPosition(Position(10, 20));
    std::unique_ptr<Shape> world(child.getCollisionShape());
    expectStackUnchanged();
    ASSERT_NE(world, nullptr);
    const std::vector<Position>& v = world->getPolygons()[0].getVertices();
    ASSERT_EQ(v.size(), 4u);
    // The graphic's placement applies first: corner (1, 0) turned by 90 degrees is (0, 1), and
    // moved by (5, 5) it is (5, 6). The object adds (10, 20) and the parent (100, 0), giving (115,
    // 26). The turn goes through floating-point sine and cosine, so the comparison allows a small
    // error.
    const Position expected[] = {{115, 25}, {115, 26}, {114, 26}, {114, 25}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-4);
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-4);
    }
}

TEST_F(GameObjectShapeTest, NothingToCollideWithGivesNoShape)
{
    Shape square = unitSquare();
    Graphic graphic({}, GraphicProperties(), new Shape(unitSquare()));
    struct Case {
        const char* what;
        bool withGraphic;
        bool withShape;
        bool withPosition;
        bool useGraphicShape;
        bool hasOutline;
    };
    // The flag matters only when a graphic is set. In the first row the graphic's shape is chosen
    // and, lacking a position, gives null; the object's own shape does not step in. The last two
    // rows reach the own shape by having no graphic or by switching the flag off.
    const Case cases[] = {
        {"graphic shape without a position", true, true, false, true, false},
        {"nothing at all", false, false, true, true, false},
        {"graphic shape off, no own shape", true, false, true, false, false},
        {"no graphic: the own shape serves", false, true, true, true, true},
        {"graphic shape off: the own shape serves", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        GameObject object;
        if (c.withGraphic)
            object.setGraphic(&graphic);
        if (c.withShape)
            object.setShape(&square);
        if (c.withPosition)
            object.setPosition(Position(3, 4));
        object.setUseGraphicShape(c.useGraphicShape);
        std::unique_ptr<Shape> world(object.getCollisionShape());
        EXPECT_EQ(world != nullptr, c.hasOutline) << c.what;
        expectStackUnchanged();
    }
}

TEST_F(GameObjectShapeTest, BaseUpdateDrawsChildrenInsideItsTranslation)
{
    struct Recorder : GameObject {
        // Keeps the matrix in force at the moment the parent updates this child, as it is gone
        // again once the parent returns.
        void update(uint32_t) override { seen = modelView(); }
        std::vector<float> seen;
    };
    GameObject parent;
    Recorder child;
    parent.setPosition(Position(10, 20));
    parent.addChild(&child);
    parent.update(0);
    expectStackUnchanged();
    // The parent's translation is applied under the fixture's scale of 3, so 10 units move the
    // matrix origin by 30 and 20 units by 60.
    EXPECT_FLOAT_EQ(child.seen[12], before[12] + 3 * 10);
    EXPECT_FLOAT_EQ(child.seen[13], before[13] + 3 * 20);
}

TEST(GameObjectTest, AChildAddedTwiceIsUpdatedTwiceAndRemovedOnce)
{
    GameObject parent;
    Counted child;
    parent.addChild(&child);
    parent.addChild(&child);
    EXPECT_EQ(child.getParent(), &parent);
    parent.update(0);
    EXPECT_EQ(child.updates, 2);
    // Removal takes out one entry but clears the parent at once, so the child is still updated
    // through the entry that remains while getParent() already says null.
    parent.removeChild(&child);
    EXPECT_EQ(parent.getChildren().size(), 1u);
    EXPECT_EQ(child.getParent(), nullptr);
    parent.update(0);
    EXPECT_EQ(child.updates, 3);
    parent.removeChild(&child);
    // By now no entry is left; removing again has to be harmless.
    parent.removeChild(&child);
    EXPECT_TRUE(parent.getChildren().empty());
}

TEST(GameObjectTest, SetPositionCreatesThePositionOnceThenChangesIt)
{
    GameObject object;
    EXPECT_EQ(object.getPosition(), nullptr);
    object.setPosition(Position(1, 2));
    Position* first = object.getPosition();
    ASSERT_NE(first, nullptr);
    object.setPosition(Position(3, 4));
    // The same address means that code holding the pointer from getPosition() sees later moves and
    // is not left with a freed position.
    EXPECT_EQ(object.getPosition(), first);
    EXPECT_TRUE(first->equals(Position(3, 4)));
}

// An object owns its position and frees it with itself, so a copy must not share it: the copy
// starts where the original is, moves on its own and outlives it (under the address
// sanitizer a shared position would be read after it was freed).
TEST(GameObjectTest, ACopyHasAPositionOfItsOwn)
{
    Graphic graphic({}, GraphicProperties(), nullptr);
    GameObject parent, child;
    auto original = std::make_unique<GameObject>();
    original->setGraphic(&graphic);
    original->setPosition(Position(5, 6));
    original->addChild(&child);
    parent.addChild(original.get());

    GameObject copy(*original);
    ASSERT_NE(copy.getPosition(), nullptr);
    EXPECT_NE(copy.getPosition(), original->getPosition());
    EXPECT_TRUE(copy.getPosition()->equals(Position(5, 6)));
    EXPECT_EQ(copy.getGraphic(), &graphic);
    EXPECT_EQ(copy.getParent(), &parent);
    // The list of children is copied as pointers, so the original and the copy refer to the same
    // child; no child is cloned.
    EXPECT_EQ(copy.getChildren(), std::list<GameObject*>{&child});

    copy.setPosition(Position(7, 8));
    EXPECT_TRUE(original->getPosition()->equals(Position(5, 6)));
    // The parent holds a plain pointer to the original, so it is taken out before the original is
    // destroyed.
    parent.removeChild(original.get());
    original.reset();
    EXPECT_TRUE(copy.getPosition()->equals(Position(7, 8)));
    EXPECT_EQ(GameObject().getPosition(), nullptr);
}

TEST(GameObjectTest, ActivationNeedsAGraphicAndAState)
{
    Screen screen;
    Graphic graphic({}, GraphicProperties(), nullptr);
    GameObject bare, drawn;
    drawn.setGraphic(&graphic);
    drawn.setActive(true, nullptr);
    EXPECT_FALSE(drawn.isActive());
    drawn.setActive(true, &screen);
    // Activating twice registers the object twice, which is why the state reports two entries.
    drawn.setActive(true, &screen);
    EXPECT_TRUE(drawn.isActive());
    EXPECT_EQ(screen.getObjects().size(), 2u);
    bare.setActive(true, &screen);
    EXPECT_FALSE(bare.isActive());
    EXPECT_EQ(screen.getObjects().size(), 2u);
    // One deactivation clears both entries, unlike removeChild, which takes out one at a time.
    drawn.setActive(false, &screen);
    EXPECT_TRUE(screen.getObjects().empty());
    EXPECT_EQ(drawn.getClassName(), "GameObject");
}
