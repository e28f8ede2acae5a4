/*
 * Checks the world object that joins a graphic, a movement, a collision shape and child objects.
 * An update moves the object, draws its graphic at the object's place, then walks the children
 * inside the parent's transformation. The helpers stand in for real parts: one graphic records its
 * position and matrix instead of drawing, and one movement reports a chosen class name. Other
 * tests read back pixels, or compare the vertices of the outline the object hands out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"
#include "engine/motion/Movement.h"
#include "engine/motion/TrajectoryMovement.h"
#include "game/world/TidalGameObject.h"
#include "support/GlContext.h"

namespace {

// A graphic that records where it was asked to draw: its position and the model-view matrix.
class RecordingGraphic : public Graphic {
public:
    explicit RecordingGraphic(float depth = 0) : Graphic({}, GraphicProperties(), nullptr)
    {
        properties.setDepth(depth);
    }
    void draw() override
    {
        // The position is noted during the draw because the object puts the graphic's own offset
        // back afterwards.
        drawnAt.push_back(properties.getPosition());
        // OpenGL returns the matrix column by column: elements 0 and 1 are the x axis, 4 and 5 the
        // y axis, 12 and 13 the translation.
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        if (onDraw)
            onDraw();
    }
    std::vector<Position> drawnAt;
    float matrix[16] = {};
    std::function<void()> onDraw;
};

// A movement that answers a chosen name and records the tilt calls it gets.
class NamedMovement : public Movement {
public:
    explicit NamedMovement(std::string name) : name(std::move(name)) {}
    void apply(Position& p) override { p.translate(1, 0); }
    // The object decides by this name, not by the C++ type, whether to tilt its graphic, so a test
    // class can pass for another movement.
    std::string getClassName() const override { return name; }
    void applyRotation(Rotation& rotation, Position& position) override
    {
        // Each call adds 5 degrees, so the angle alone shows how often the tilt was applied.
        rotation.rotate(5);
        tiltedAt.push_back(position);
    }
    std::string name;
    std::vector<Position> tiltedAt;
};

// A plain white 10-pixel square from the picture's origin.
class WhiteSquare : public Picture {
public:
    WhiteSquare() : Picture(GraphicProperties(), nullptr) {}
    void draw() override
    {
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(10, 0);
        glVertex2f(10, 10);
        glVertex2f(0, 10);
        glEnd();
    }
};

Shape unitSquare()
{
    return Shape({Rectangle(Position(0, 0), 1, 1)});
}

struct TidalGameObjectTest : GlContextTest {};

} // namespace

TEST_F(TidalGameObjectTest, DrawsTheGraphicAtTheObjectsPlaceAndRestoresIt)
{
    RecordingGraphic graphic;
    graphic.getProperties().setPosition(10, 0);
    TidalGameObject object;
    object.setGraphic(&graphic);
    object.setPosition(Position(100, 50));
    // An equal depth after the update shows that each matrix pushed was popped again.
    const int depth = matrixDepth();
    object.update(0);
    ASSERT_EQ(graphic.drawnAt.size(), 1u);
    // The object's place and the graphic's own offset add up while drawing: (100, 50) + (10, 0).
    EXPECT_TRUE(graphic.drawnAt[0].equals(Position(110, 50)));
    EXPECT_TRUE(graphic.getProperties().getPosition().equals(Position(10, 0)));
    EXPECT_EQ(matrixDepth(), depth);

    // An odd offset far from the origin comes back bit for bit, frame after frame.
    graphic.getProperties().setPosition(0.1f, 0.3f);
    // Near 12345 neighbouring floats are about 0.001 apart, so adding the place and subtracting it
    // again would wear away part of the 0.1. The offset has to be saved and put back instead.
    object.setPosition(Position(12345.6f, 777.7f));
    for (int i = 0; i < 100; ++i)
        object.update(0);
    EXPECT_TRUE(graphic.getProperties().getPosition().equals(Position(0.1f, 0.3f)));
}

TEST_F(TidalGameObjectTest, MovesBeforeDrawingAndTiltsOnlyForAFloatMovement)
{
    struct Case {
        const char* name;
        bool withGraphic;
        bool tilts;
    };
    // A tilt needs both the right name and a graphic to turn. The move itself depends on neither,
    // so the position reaches (1, 0) in each case.
    const Case cases[] = {
        {"FloatMovement", true, true},
        {"FloatMovement", false, false},
        {"TrajectoryMovement", true, false},
        {"Movement", true, false},
    };
    for (const Case& c : cases) {
        NamedMovement movement(c.name);
        RecordingGraphic graphic;
        graphic.getProperties().setRotationAngle(30);
        TidalGameObject object;
        if (c.withGraphic)
            object.setGraphic(&graphic);
        object.setMovement(&movement);
        object.setPosition(Position(0, 0));
        object.update(0);
        EXPECT_TRUE(object.getPosition()->equals(Position(1, 0))) << c.name;
        EXPECT_EQ(movement.tiltedAt.size(), c.tilts ? 1u : 0u) << c.name;
        // The graphic starts at 30 and one tilt makes it 35. In the case without a graphic it was
        // never attached, so it keeps its 30.
        EXPECT_EQ(graphic.getProperties().getRotation().getAngle(), c.tilts ? 35 : 30) << c.name;
        if (c.withGraphic) {
            ASSERT_EQ(graphic.drawnAt.size(), 1u);
            EXPECT_TRUE(graphic.drawnAt[0].equals(Position(1, 0))) << "moved, then drawn";
        }
    }
    // Without a position there is nothing to move.
    NamedMovement movement("FloatMovement");
    TidalGameObject object;
    object.setMovement(&movement);
    object.update(0);
    EXPECT_TRUE(movement.tiltedAt.empty());
}

TEST_F(TidalGameObjectTest, FollowsATrajectoryOneStepPerFrame)
{
    TrajectoryMovement path;
    path.setSpeed(1);
    path.addPoint(Position(5, 5));
    path.addPoint(Position(8, 5));
    TidalGameObject object;
    object.setPosition(Position(5, 5));
    object.setMovement(&path);
    // Five updates cover the 3 units from 5 to 8 with frames to spare, so the object must also
    // stay at the last point.
    for (int i = 0; i < 5; ++i)
        object.update(0);
    EXPECT_TRUE(object.getPosition()->equals(Position(8, 5)));
}

TEST_F(TidalGameObjectTest, ChildrenAreDrawnInsideTranslationRotationAndScale)
{
    RecordingGraphic parentGraphic, childGraphic;
    parentGraphic.getProperties().setPosition(1000, 1000); // not part of the children's frame
    parentGraphic.getProperties().setRotationAngle(90);
    parentGraphic.getProperties().setScale(2, 2);
    TidalGameObject parent, child;
    parent.setGraphic(&parentGraphic);
    parent.setPosition(Position(100, 50));
    child.setGraphic(&childGraphic);
    child.setPosition(Position(10, 0));
    Shape square = unitSquare();
    child.setShape(&square);
    // Makes the child answer with the shape set on it rather than with its graphic's outline.
    child.setUseGraphicShape(false);
    parent.addChild(&child);
    const int depth = matrixDepth();
    parent.update(0);
    EXPECT_EQ(matrixDepth(), depth);
    // The child's graphic records this while the parent's transformation is in force. The child's
    // own (10, 0) is not in the matrix; it reaches the graphic as a position.
    const float* m = childGraphic.matrix;
    // The child's unit x axis comes out twice as long and turned a quarter.
    EXPECT_NEAR(m[0], 0, 1e-5);
    EXPECT_NEAR(m[1], 2, 1e-5);
    EXPECT_NEAR(m[4], -2, 1e-5);
    EXPECT_NEAR(m[5], 0, 1e-5);
    // Its graphic is at (10, 0) in the parent's frame: (100, 50) + R90 S2 (10, 0).
    EXPECT_NEAR(m[0] * 10 + m[12], 100, 1e-3);
    // The y axis part of the scaled and turned x axis gives 2 * 10, and the parent's 50 makes it
    // 70.
    EXPECT_NEAR(m[1] * 10 + m[13], 70, 1e-3);
    // The child's own outline knows nothing of the parent's scale or place.
    std::unique_ptr<Shape> outline(child.getCollisionShape());
    ASSERT_NE(outline, nullptr);
    const std::vector<Position>& v = outline->getPolygons()[0].getVertices();
    EXPECT_TRUE(v[0].equals(Position(10, 0)));
    EXPECT_TRUE(v[2].equals(Position(11, 1)));
}

TEST_F(TidalGameObjectTest, AScaledParentDrawsItsChildLarger)
{
    struct Case {
        float scale;
        bool coversFifteen; // is (215, 215) inside the drawn square
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        // Wipes the square of the previous pass, whose pixels would otherwise count for this one.
        glClear(GL_COLOR_BUFFER_BIT);
        WhiteSquare square;
        Graphic parentGraphic({}, GraphicProperties(), nullptr);
        parentGraphic.getProperties().setScale(c.scale, c.scale);
        Graphic childGraphic({&square}, GraphicProperties(), nullptr);
        TidalGameObject parent, child;
        parent.setGraphic(&parentGraphic);
        parent.setPosition(Position(200, 200));
        child.setGraphic(&childGraphic);
        parent.addChild(&child);
        parent.update(0);
        // The square spans 200 to 210 at scale 1 and 200 to 220 at scale 2. So 205 lies inside
        // both, 215 only inside the larger, and 225 outside both.
        EXPECT_EQ(pixel(205, 205)[0], 255) << "scale " << c.scale;
        EXPECT_EQ(pixel(215, 215)[0], c.coversFifteen ? 255 : 0) << "scale " << c.scale;
        EXPECT_EQ(pixel(225, 205)[0], 0) << "scale " << c.scale;
    }
}

TEST_F(TidalGameObjectTest, OwnOutlineTurnsWithTheGraphic)
{
    Graphic graphic({}, GraphicProperties(), nullptr);
    graphic.getProperties().setRotationAngle(90);
    // The scale is there to be ignored: the outline follows the graphic's angle but keeps its
    // size.
    graphic.getProperties().setScale(3, 3);
    Shape shape({Polygon({{10, 0}, {10, 10}, {0, 10}})});
    TidalGameObject object;
    object.setUseGraphicShape(false);
    object.setPosition(Position(100, 0));
    object.setGraphic(&graphic);
    object.setShape(&shape);
    std::unique_ptr<Shape> outline(object.getCollisionShape());
    ASSERT_NE(outline, nullptr);
    const Polygon& turned = outline->getPolygons()[0];
    // A quarter turn maps (x, y) to (-y, x): (10, 0) becomes (0, 10) and, with the object at (100,
    // 0), lands on (100, 10). The second vertex goes from (10, 10) to (-10, 10) and lands on (90,
    // 10).
    EXPECT_NEAR(turned.getVertices()[0].x, 100, 1e-4);
    EXPECT_NEAR(turned.getVertices()[0].y, 10, 1e-4);
    EXPECT_NEAR(turned.getVertices()[1].x, 90, 1e-4);
    EXPECT_NEAR(turned.getVertices()[1].y, 10, 1e-4);
    // The centre is that of the outline in the world, ready for visibility tests.
    EXPECT_NEAR(turned.getCenter().x, 100 - 20.0f / 3, 1e-3);
    EXPECT_NEAR(turned.getCenter().y, 20.0f / 3, 1e-3);

    graphic.getProperties().setRotationAngle(0);
    outline.reset(object.getCollisionShape());
    // The outline is built anew from the unturned shape, so the first call must not have altered
    // it: (10, 0) + (100, 0).
    EXPECT_TRUE(outline->getPolygons()[0].getVertices()[0].equals(Position(110, 0)));
}

TEST_F(TidalGameObjectTest, OwnOutlineNeedsAPositionAGraphicAndAShape)
{
    Graphic graphic({}, GraphicProperties(), nullptr);
    Shape shape = unitSquare();
    // Each pass leaves out one part: 0 the position, 1 the graphic, 2 the shape. Any one missing
    // gives a null outline.
    for (int missing = 0; missing < 3; ++missing) {
        TidalGameObject object;
        object.setUseGraphicShape(false);
        if (missing != 0)
            object.setPosition(Position(1, 1));
        if (missing != 1)
            object.setGraphic(&graphic);
        if (missing != 2)
            object.setShape(&shape);
        std::unique_ptr<Shape> outline(object.getCollisionShape());
        EXPECT_EQ(outline, nullptr) << "missing part " << missing;
    }
    // With the graphic's outline in use, a shapeless graphic gives an empty outline.
    TidalGameObject object;
    object.setGraphic(&graphic);
    object.setPosition(Position(1, 1));
    std::unique_ptr<Shape> outline(object.getCollisionShape());
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->getPolygons().empty());
}

TEST_F(TidalGameObjectTest, ChildrenAreSortedByDepthOnceAndWalkedSafely)
{
    std::vector<int> order;
    struct Child : TidalGameObject {
        Child(std::vector<int>& order, int id, float depth, bool withGraphic)
            : order(order), id(id), picture(depth)
        {
            if (withGraphic)
                setGraphic(&picture);
        }
        void update(uint32_t ticks) override
        {
            // The id is noted before the handler runs, so a child that removes itself still
            // appears in the order.
            order.push_back(id);
            if (handler)
                handler();
            TidalGameObject::update(ticks);
        }
        std::vector<int>& order;
        int id;
        RecordingGraphic picture;
        std::function<void()> handler;
    };
    TidalGameObject parent;
    // The ids match the depths where there is one to compare; 9 has no graphic and 7 comes in
    // later with depth 0.
    Child deep(order, 3, 3, true), shallow(order, 1, 1, true), plain(order, 9, 0, false),
        middle(order, 2, 2, true), late(order, 7, 0, true);
    for (Child* c : {&deep, &shallow, &plain, &middle})
        parent.addChild(c);
    parent.update(0);
    // The graphic-less child keeps its place among the ones it was compared with.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 9, 2}));

    // The current child removes itself and adds another: the walk carries on and reaches it.
    order.clear();
    // The handler changes the parent's list while the parent is walking it, which would break a
    // walk that held on to the removed entry.
    deep.handler = [&] {
        parent.removeChild(&deep);
        parent.addChild(&late);
    };
    parent.update(0);
    // The late child is reached at the end of the running walk; its depth 0 does not yet move it
    // forward.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 9, 2, 7}));
    EXPECT_EQ(deep.getParent(), nullptr);
    deep.handler = nullptr;
    const std::list<GameObject*> children = parent.getChildren();
    EXPECT_EQ(children.size(), 4u);
    // The removed child's slot must be gone after the update, not left behind as a null entry.
    EXPECT_EQ(std::count(children.begin(), children.end(), nullptr), 0);

    order.clear();
    parent.update(0);
    // Adding a child calls for a new sort at the next update, so 7 with its depth 0 now leads.
    EXPECT_EQ(order, (std::vector<int>{7, 1, 9, 2}));
}

// No graphic is touched here, so the test runs without the GL fixture.
TEST(TidalGameObjectBasics, IdAndName)
{
    TidalGameObject object;
    EXPECT_EQ(object.getId(), "");
    object.setId("boat");
    EXPECT_EQ(object.getId(), "boat");
    EXPECT_EQ(object.getClassName(), "TidalGameObject");
    EXPECT_FALSE(object.isActive());
    EXPECT_EQ(object.getPosition(), nullptr);
}
