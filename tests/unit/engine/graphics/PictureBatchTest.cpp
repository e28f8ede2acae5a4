/*
 * Compares what reaches the framebuffer when picture quads are collected in a PictureBatch with
 * what direct drawing gives. The fixture writes one four-colour image and loads it into two
 * pictures, each with a texture of its own. drawAt() sets a picture's place, turn and opacity and
 * then draws it. While a batch is alive its quads may still be waiting, so the tests either read
 * the static pending() count or read pixels after something has forced the quads out.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestImages.h"
#include "engine/core/GameManager.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/PictureBatch.h"
#include "engine/graphics/Shape.h"
#include "support/GlContext.h"

using testimages::Rgba;

namespace {

const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

std::vector<unsigned char> frame()
{
    std::vector<unsigned char> bytes(GlContextTest::width * GlContextTest::height * 4);
    glReadPixels(0, 0, GlContextTest::width, GlContextTest::height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

} // namespace

class PictureBatchTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        testimages::writeQuadrants(scratch.file("quadrants.png"), 64, 32, red, green, blue, white);
        for (auto& picture : pictures) {
            // Both pictures read the same file but load separately, so they look alike and still
            // differ in texture name. Going from one to the other is therefore a texture change
            // for the batch.
            picture = std::make_unique<BitmapPicture>(scratch.file("quadrants.png"), GraphicProperties(), nullptr, 0);
            picture->loadTexture();
        }
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void drawAt(BitmapPicture& picture, float x, float y, float angle = 0, float alpha = 1)
    {
        picture.getProperties().setPosition(x, y);
        picture.getProperties().setRotationAngle(angle);
        picture.getProperties().setAlpha(alpha);
        picture.draw();
    }

    // Two pictures of one texture, a polygon over them, a picture of another texture over
    // the polygon, then the first texture again, some turned.
    void drawScene()
    {
        drawAt(*pictures[0], 100, 100);
        drawAt(*pictures[0], 130, 110, 30);
        glColor3f(1, 1, 0);
        // The polygon overlaps the first picture (120 to 164 across, 100 to 132 up), so quads
        // still waiting must be drawn before it or they would cover it.
        Polygon({Position(120, 90), Position(180, 90), Position(180, 150), Position(120, 150)}).draw(0, Position());
        drawAt(*pictures[1], 150, 120, 10);
        drawAt(*pictures[0], 170, 100, 0, 0.5f);
    }

    testimages::ScratchDir scratch;
    std::unique_ptr<BitmapPicture> pictures[2];
};

TEST_F(PictureBatchTest, ABatchedFrameLooksLikeTheSameFrameDrawnPictureByPicture)
{
    drawScene();
    const std::vector<unsigned char> oneByOne = frame();
    glClear(GL_COLOR_BUFFER_BIT);
    {
        // The inner scope closes the batch before frame() reads the pixels. Without it the
        // half-opaque last picture would be absent from the comparison.
        PictureBatch batch;
        drawScene();
        EXPECT_EQ(PictureBatch::pending(), 1u) << "the last picture waits for the batch to close";
    }
    EXPECT_EQ(PictureBatch::pending(), 0u);
    const std::vector<unsigned char> batched = frame();
    int differing = 0;
    // Each step compares one colour channel, not one pixel. The bytes are promoted to int before
    // the subtraction, so a negative difference does not wrap, and a rounding difference of 1 is
    // allowed.
    for (std::size_t i = 0; i < batched.size(); ++i)
        differing += std::abs(batched[i] - oneByOne[i]) > 1;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);
}

TEST_F(PictureBatchTest, QuadsOfOneTextureInARowWaitTogether)
{
    PictureBatch batch;
    drawAt(*pictures[0], 100, 100);
    drawAt(*pictures[0], 200, 100);
    EXPECT_EQ(PictureBatch::pending(), 2u);
    drawAt(*pictures[1], 300, 100);
    EXPECT_EQ(PictureBatch::pending(), 1u) << "another texture draws the run before it";
    // The texture is the same as before, but the opacity falls from 1 to 0.5. The waiting quad is
    // drawn and the new one waits alone, so the count stays at 1.
    drawAt(*pictures[1], 400, 100, 0, 0.5f);
    EXPECT_EQ(PictureBatch::pending(), 1u) << "so does another opacity";
    PictureBatch::flush();
    EXPECT_EQ(PictureBatch::pending(), 0u);
}

// A later change of the matrix does not move a quad already added.
TEST_F(PictureBatchTest, AQuadStaysWhereItWasAdded)
{
    {
        PictureBatch batch;
        glPushMatrix();
        glTranslatef(100, 100, 0);
        // The corners must be taken through the matrix now, giving 100 to 164 across and 100 to
        // 132 up. Transformed only when the batch closes, after glPopMatrix(), they would land at
        // the origin.
        pictures[0]->draw();
        glTranslatef(300, 0, 0);
        glPopMatrix();
    }
    EXPECT_EQ(pixel(110, 105)[0], 255) << "white at the picture's bottom left";
    EXPECT_EQ(pixel(410, 105)[0], 0);
}

// A screen's logic can move or zoom the camera in the middle of a frame's drawing (a scripted
// wave runs the frame's logic again from inside the object pass); what was drawn before it
// stays where it was drawn.
TEST_F(PictureBatchTest, MovingTheCameraFirstDrawsTheQuadsAddedUnderTheOldView)
{
    GameManager* manager = GameManager::getInstance();
    struct Case { const char* change; float cameraX; float zoom; };
    const Case cases[] = {{"moved", -300, 1}, {"zoomed out", 0, 2}};
    for (const Case& c : cases) {
        Position origin;
        // The manager is one shared instance, so each case begins from a neutral view and restores
        // it afterwards. EXPECT does not leave the loop, so the restoring calls run even after a
        // mismatch.
        manager->setZoom(1, 1, origin);
        manager->setCamera(0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        {
            PictureBatch batch;
            drawAt(*pictures[0], 100, 100);
            manager->setZoom(c.zoom, c.zoom, origin);
            manager->setCamera(c.cameraX, 0);
        }
        EXPECT_EQ(pixel(110, 105)[0], 255) << c.change << ": white at the picture's bottom left, as drawn";
        manager->setZoom(1, 1, origin);
        manager->setCamera(0, 0);
    }
}

TEST_F(PictureBatchTest, QuadsThatCannotShowAreDropped)
{
    struct Case {
        float x, y, alpha;
        bool kept;
        const char* what;
    };
    // The picture is 64 by 32. At x = -64.5 its right edge is at -0.5, just out of view; at x =
    // -63 the edge is at 1 and one column shows.
    const Case cases[] = {
        {-64.5f, 100, 1, false, "left of the view"},
        {1024.5f, 100, 1, false, "right of the view"},
        {100, -32.5f, 1, false, "below the view"},
        {100, 768.5f, 1, false, "above the view"},
        {-63, 100, 1, true, "one pixel column inside on the left"},
        {1023, 767, 1, true, "one pixel inside at the top right"},
        {100, 100, 0, false, "without opacity"},
    };
    PictureBatch batch;
    for (const Case& c : cases) {
        drawAt(*pictures[0], c.x, c.y, 0, c.alpha);
        EXPECT_EQ(PictureBatch::pending(), c.kept ? 1u : 0u) << c.what;
        // Emptying the batch after each case lets the next count start from 0.
        PictureBatch::flush();
    }
}

TEST_F(PictureBatchTest, UnloadingATextureFirstDrawsTheQuadsWaitingForIt)
{
    PictureBatch batch;
    drawAt(*pictures[0], 100, 100);
    pictures[0]->unloadTexture();
    // The batch is still open here, so the unloading itself must have drawn the quad, while its
    // texture still existed.
    EXPECT_EQ(PictureBatch::pending(), 0u);
    EXPECT_EQ(pixel(110, 105)[0], 255);
}
