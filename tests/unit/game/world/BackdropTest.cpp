#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "game/world/Backdrop.h"
#include "support/GlContext.h"
#include "unit/engine/graphics/TestImages.h"

namespace {

using testimages::Rgba;

const Rgba red{255, 0, 0, 255};
const Rgba blue{0, 0, 255, 255};

struct BackdropTest : GlContextTest {
    void TearDown() override
    {
        Position anchor(0, 0);
        GameManager::getInstance()->setZoom(1, 1, anchor);
        GameManager::getInstance()->setCamera(0, 0);
    }
    // Red on its left half, blue on its right half.
    std::unique_ptr<BitmapPicture> halves(float x, float scale)
    {
        testimages::writeQuadrants(folder.file("halves.png"), 200, 100, red, blue, blue, red);
        GraphicProperties at;
        at.setPosition(x, 300);
        at.setScale(scale, scale);
        auto picture = std::make_unique<BitmapPicture>(folder.file("halves.png"), at, nullptr, 0);
        picture->loadTexture();
        return picture;
    }
    // One frame of a backdrop made of the picture alone.
    static void drawBackdropOf(BitmapPicture& picture)
    {
        Graphic graphic({}, GraphicProperties(), nullptr);
        graphic.addPicture(&picture);
        Backdrop backdrop;
        backdrop.setGraphic(&graphic);
        glClear(GL_COLOR_BUFFER_BIT);
        backdrop.update(0);
    }
    // The colour drawn at world x (zoom 2, camera at 0: screen x = world x / 2), mid-picture.
    static char colourAt(float worldX)
    {
        const unsigned char* p = pixel(static_cast<int>(worldX / 2), 175);
        return p[0] > 200 && p[2] < 50 ? 'r' : p[2] > 200 && p[0] < 50 ? 'b' : '-';
    }
    testimages::ScratchDir folder;
};

} // namespace

// Zoomed out to twice the screen, the view shows the world from 0 to 2048.
TEST_F(BackdropTest, GoesOnBeyondItsImagesWithMirroredCopies)
{
    Position anchor(0, 0);
    GameManager::getInstance()->setZoom(2, 2, anchor);
    struct Case { float x; float scale; const char* seen; };
    // Colours sampled every 100 units from x 50; the image covers [x, x + 200 * scale).
    const Case cases[] = {
        {600, 1, "brrbbrrbbrrbbrrbbrrb"},   // mirrored both ways: red meets red, blue meets blue
        {-100, 1, "bbrrbbrrbbrrbbrrbbrr"},  // only to the right
        {300, 2, "brrrrbbbbrrrrbbbbrrr"},   // copies as wide as the scaled image
    };
    for (const Case& c : cases) {
        std::unique_ptr<BitmapPicture> picture = halves(c.x, c.scale);
        drawBackdropOf(*picture);
        std::string seen;
        for (float x = 50; x < 2048; x += 100)
            seen += colourAt(x);
        EXPECT_EQ(seen, c.seen) << "image at " << c.x << " scaled " << c.scale;
        EXPECT_EQ(picture->getProperties().getPosition().x, c.x) << "the image itself is where it was";
        EXPECT_EQ(picture->getMirror(), 0);
    }
    savePng("backdrop_mirrored");
}

TEST_F(BackdropTest, AViewInsideItsImagesDrawsThemOnce)
{
    std::unique_ptr<BitmapPicture> picture = halves(-200, 8);
    drawBackdropOf(*picture);
    const unsigned char* p = pixel(500, 350);
    EXPECT_EQ(p[0], 255) << "the image's red half, drawn as it is";
}
