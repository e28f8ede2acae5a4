// Image files that are not what the game's generators make: grey, 16-bit grey, palette and
// RGB without alpha come out as opaque RGBA textures; an empty file and one that only
// starts like a PNG give a console line naming the file, no texture and nothing drawn.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "support/GlContext.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"

namespace {

const std::string fixtures = "tests/fixtures/bad/";

class BadImageTest : public GlContextTest {
protected:
    // Loads and draws the picture at the origin; returns what the console said.
    static std::string loadAndDraw(BitmapPicture& picture)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Graphic graphic({}, GraphicProperties(), nullptr);
        graphic.addPicture(&picture);
        testing::internal::CaptureStdout();
        picture.loadTexture();
        const std::string said = testing::internal::GetCapturedStdout();
        graphic.draw();
        glFinish();
        return said;
    }
};

TEST_F(BadImageTest, ImagesWithoutAlphaBecomeOpaqueTextures)
{
    struct Case { const char* file; int red, green, blue; };
    // The middle of each 64 x 64 test image: a blue disc on red, or the grey halfway down
    // a black-to-white ramp.
    const Case cases[] = {
        {"not-rgba-palette.png", 0, 0, 255},
        {"not-rgba-rgb.png", 0, 0, 255},
        {"not-rgba-gray.png", 128, 128, 128},
        {"not-rgba-gray16.png", 128, 128, 128},
    };
    for (const Case& c : cases) {
        BitmapPicture picture(fixtures + c.file, GraphicProperties(), nullptr, 0);
        loadAndDraw(picture);
        ASSERT_NE(picture.getTexture(), 0u) << c.file;
        EXPECT_EQ(picture.getWidth(), 64) << c.file;
        EXPECT_EQ(picture.getHeight(), 64) << c.file;
        const unsigned char* p = pixel(32, 32);
        EXPECT_NEAR(p[0], c.red, 12) << c.file;
        EXPECT_NEAR(p[1], c.green, 12) << c.file;
        EXPECT_NEAR(p[2], c.blue, 12) << c.file;
        const unsigned char* corner = pixel(2, 2);
        EXPECT_GT(corner[0] + corner[1] + corner[2], 0) << c.file << ": drawn opaque";
        picture.unloadTexture();
    }
}

TEST_F(BadImageTest, FilesThatAreNoImagesAreReportedAndSkipped)
{
    for (const char* file : {"empty.png", "not-an-image.png", "level-zero-size.tid"}) {
        BitmapPicture picture(fixtures + file, GraphicProperties(), nullptr, 0);
        picture.setWidth(64);
        picture.setHeight(64);
        const unsigned last = BitmapPicture::getLastTextureName();
        const std::string said = loadAndDraw(picture);
        EXPECT_NE(said.find(fixtures + file), std::string::npos) << said;
        EXPECT_EQ(picture.getTexture(), 0u) << file;
        EXPECT_EQ(BitmapPicture::getLastTextureName(), last) << file;
        const unsigned char* p = pixel(32, 32);
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << file << ": nothing is drawn";
    }
}

} // namespace
