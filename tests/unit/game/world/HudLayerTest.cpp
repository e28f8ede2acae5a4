/*
 * Draws a probe widget through a HudLayer and reads the modelview matrix that reaches it, to check
 * that the layer sticks to the corner of the view. Zoom and camera belong to the shared
 * GameManager, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameManager.h"
#include "game/world/HudLayer.h"
#include "support/GlContext.h"

namespace {

// A widget that notes the frame it is drawn in.
struct Probe : GameObject {
    std::vector<float> matrix = std::vector<float>(16);
    void update(uint32_t) override { glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data()); }
};

struct HudLayerTest : GlContextTest {
    void TearDown() override
    {
        Position anchor(0, 0);
        GameManager::getInstance()->setZoom(1, 1, anchor);
        GameManager::getInstance()->setCamera(0, 0);
    }
};

} // namespace

TEST_F(HudLayerTest, FollowsTheViewAndKeepsItsScreenSizeWhenZoomedOut)
{
    struct Case { float zoom; float scale; };
    // The scale follows a zoom of 1.5 but stays at 1 for a zoom of 0.8.
    for (const Case& c : {Case{1, 1}, Case{1.5f, 1.5f}, Case{0.8f, 1}}) {
        GameManager* manager = GameManager::getInstance();
        Position anchor(0, 0);
        manager->setZoom(c.zoom, c.zoom, anchor);
        manager->setCamera(-300, -40);
        Position corner;
        float w = 0, h = 0;
        manager->getViewRectangle().getBounds(corner, w, h);

        HudLayer layer;
        Probe widget;
        layer.addChild(&widget);
        // Starts from the identity so that the matrix holds the layer's transform alone.
        glLoadIdentity();
        layer.update(0);
        // OpenGL stores matrices by column: 0 and 5 hold the scale, 12 and 13 the translation.
        EXPECT_FLOAT_EQ(widget.matrix[0], c.scale) << c.zoom;
        EXPECT_FLOAT_EQ(widget.matrix[5], c.scale) << c.zoom;
        EXPECT_FLOAT_EQ(widget.matrix[12], corner.x) << c.zoom;
        EXPECT_FLOAT_EQ(widget.matrix[13], corner.y) << c.zoom;
        EXPECT_TRUE(layer.getPosition()->equals(Position(0, 0)));
        EXPECT_EQ(matrixDepth(), 1);
    }
}
