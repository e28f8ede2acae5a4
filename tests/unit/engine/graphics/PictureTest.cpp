/*
 * Draws pictures, graphics and striped animations in a GL context and checks the pixels, outline
 * coordinates, texture names and frame numbers that result. Images are written to a scratch
 * directory as the tests run, mostly with a different colour in each quadrant so that a flip or
 * turn shows up at a few sample points. Outline and cell tests need no image and use
 * sizedPicture(), which sets the size by hand. Graphics receive plain pointers to pictures that
 * the tests own. Several tests end by checking that the matrix stack is back at depth 1.
 */
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <memory>

#include "TestImages.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"
#include "support/GlContext.h"

using testimages::Rgba;

namespace {

const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

// The tolerance covers float rounding in the matrices, since a turn by 90 degrees does not give an
// exact zero for the cosine.
void expectAt(const Position& p, float x, float y, const std::string& what = "")
{
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
}

// A picture that draws nothing, to reach the base outline.
class PlainPicture : public Picture {
public:
    PlainPicture() : Picture(GraphicProperties(), nullptr) {}
    void draw() override {}
};

// Width and height normally come from loading a texture. Here nothing is loaded, so they are set
// directly, which is enough for outlines and cell arithmetic. The result is returned by value, so
// it relies on pictures being copyable along with their shape.
BitmapPicture sizedPicture(float w, float h, const Position& position, const Position& reference)
{
    GraphicProperties p;
    p.setPosition(position.x, position.y);
    p.setReference(reference);
    BitmapPicture picture("", p, nullptr, 0);
    picture.setWidth(w);
    picture.setHeight(h);
    return picture;
}

} // namespace

class PictureTest : public GlContextTest {
protected:
    // 64 x 32 image: red top-left, green top-right, blue bottom-right, white bottom-left.
    std::unique_ptr<BitmapPicture> quadrants(int mirror = 0)
    {
        // The file is written again on each call, and the picture is loaded before it is returned,
        // so its texture and size are ready for use. The caller owns the picture and must keep it
        // while a graphic draws it.
        testimages::writeQuadrants(scratch.file("quadrants.png"), 64, 32, red, green, blue, white);
        auto picture = std::make_unique<BitmapPicture>(scratch.file("quadrants.png"),
                                                       GraphicProperties(), nullptr, mirror);
        picture->loadTexture();
        return picture;
    }

    static Rgba at(int x, int y)
    {
        const unsigned char* p = pixel(x, y);
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    // Allows a difference of 2 per channel for blending and filtering. Alpha is not compared, so
    // the expected alpha value has no effect on the result.
    static void expectColor(int x, int y, Rgba expected, const std::string& what)
    {
        const Rgba got = at(x, y);
        EXPECT_NEAR(got.r, expected.r, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, 2) << what << " at " << x << "," << y;
    }

    void clear() { glClear(GL_COLOR_BUFFER_BIT); }

    testimages::ScratchDir scratch;
};

TEST_F(PictureTest, OutlinesAreTheDrawnQuad)
{
    const BitmapPicture picture = sizedPicture(20, 10, Position(), Position(5, 2));
    std::unique_ptr<Shape> outline(picture.getOutline());
    ASSERT_EQ(outline->getPolygons().size(), 1u);
    const Polygon& quad = outline->getPolygons()[0];
    // The reference point is subtracted from each corner: with (5, 2) a 20 by 10 picture runs from
    // (-5, -2) to (20 - 5, 10 - 2) = (15, 8). Corners go counter-clockwise from the bottom left.
    expectAt(quad.getVertex(0), -5, -2);
    expectAt(quad.getVertex(1), 15, -2);
    expectAt(quad.getVertex(2), 15, 8);
    expectAt(quad.getVertex(3), -5, 8);

    // The base outline is a square of side 10 about the origin. The temporary picture is gone
    // after this statement, so the outline must not depend on it.
    std::unique_ptr<Shape> square(PlainPicture().getOutline());
    expectAt(square->getPolygons()[0].getVertex(0), -5, -5);
    expectAt(square->getPolygons()[0].getVertex(2), 5, 5);
}

// The caller's frame: translate (100, 200) then turn 90 degrees, so (u, v) -> (100 - v, 200 + u).
TEST_F(PictureTest, WorldOutlinesUnderATranslatedAndRotatedMatrix)
{
    glTranslatef(100, 200, 0);
    glRotatef(90, 0, 0, 1);
    const std::vector<float> before = modelView();

    GraphicProperties placed;
    placed.setPosition(10, 0);
    placed.setRotationAngle(90); // (u, v) -> (10 - v, u)
    Graphic graphic({}, placed, nullptr);
    BitmapPicture first = sizedPicture(20, 10, Position(5, 0), Position());
    BitmapPicture second = sizedPicture(20, 10, Position(0, 30), Position(10, 5));
    second.getProperties().setScale(2, 1);
    graphic.addPicture(&first);
    graphic.addPicture(&second);

    std::unique_ptr<Shape> alone(first.getWorldShape());
    // Corner 2 is (20, 10) in the picture and (25, 10) after its position. The caller's frame
    // turns that into (100 - 10, 200 + 25) = (90, 225). The graphic plays no part, although the
    // picture was added to it.
    expectAt(alone->getPolygons()[0].getVertex(2), 90, 225, "picture under the caller's matrix only");

    std::unique_ptr<Shape> world(graphic.getWorldShape());
    ASSERT_EQ(world->getPolygons().size(), 2u);
    // Three steps apply, innermost first: (0, 0) moves to (5, 0) by the picture, to (10, 5) by the
    // graphic and to (95, 210) by the caller's frame.
    expectAt(world->getPolygons()[0].getVertex(0), 95, 210, "first picture, first corner");
    expectAt(world->getPolygons()[0].getVertex(2), 75, 200, "first picture, opposite corner");
    // The reference is taken off before scaling: (0, 0) becomes (-10, -5), then (-20, -5) with
    // scale (2, 1), then (-20, 25) by position. The graphic gives (-15, -20) and the caller's
    // frame (120, 185). A transform left over from the first picture would shift this.
    expectAt(world->getPolygons()[1].getVertex(0), 120, 185, "second picture is not moved by the first");
    expectAt(world->getPolygons()[1].getVertex(2), 80, 175, "second picture, opposite corner");

    // The comparison is exact, so the matrix has to be saved and restored. Undoing the moves with
    // opposite ones could leave rounding errors.
    EXPECT_EQ(modelView(), before) << "the matrix is left as found";
    EXPECT_EQ(matrixDepth(), 1);
}

TEST_F(PictureTest, WorldOutlineSources)
{
    GraphicProperties placed;
    placed.setPosition(10, 0);
    Shape* own = new Shape({Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})});
    Graphic graphic({}, placed, own);
    BitmapPicture picture = sizedPicture(20, 10, Position(), Position());
    graphic.addPicture(&picture);

    std::unique_ptr<Shape> fromPictures(graphic.getWorldShape());
    expectAt(fromPictures->getPolygons()[0].getVertex(2), 30, 10, "pictures' outlines by default");

    graphic.setUsePictureShapes(false);
    std::unique_ptr<Shape> fromOwn(graphic.getWorldShape());
    ASSERT_EQ(fromOwn->getPolygons().size(), 1u);
    // The graphic's own shape is placed by the graphic's properties as well: (1, 1) plus (10, 0)
    // gives (11, 1).
    expectAt(fromOwn->getPolygons()[0].getVertex(2), 11, 1, "the graphic's own shape");

    picture.setUseImageOutline(false);
    // A picture without any outline returns null, while a graphic without one, further down,
    // returns a shape with no polygons. Callers have to check the picture's result before using
    // it.
    EXPECT_EQ(picture.getWorldShape(), nullptr) << "no image outline and no shape";
    picture.setShape(new Shape({Polygon({{2, 2}, {3, 2}, {3, 3}})}));
    std::unique_ptr<Shape> explicitShape(picture.getWorldShape());
    // Asked directly, the picture does not apply the graphic's offset of (10, 0), so the vertex
    // stays at (3, 2).
    expectAt(explicitShape->getPolygons()[0].getVertex(1), 3, 2, "the picture's own shape");

    Graphic empty({}, placed, nullptr);
    empty.setUsePictureShapes(false);
    std::unique_ptr<Shape> nothing(empty.getWorldShape());
    EXPECT_TRUE(nothing->getPolygons().empty());
    EXPECT_EQ(matrixDepth(), 1);
}

TEST_F(PictureTest, CopiesOwnTheirShape)
{
    BitmapPicture original("x.png", GraphicProperties(), new Shape({Polygon({{0, 0}, {1, 0}, {0, 1}})}), 1);
    // Each copy needs a shape of its own because a picture deletes the shape it holds. If the
    // pointer were shared, copy.reset() would leave the original with a dangling one, and the last
    // line would read freed memory.
    auto copy = std::make_unique<BitmapPicture>(original);
    ASSERT_NE(copy->getShape(), original.getShape());
    copy.reset();
    EXPECT_EQ(original.getShape()->getPolygons().size(), 1u);
}

TEST_F(PictureTest, DrawsTheImageUpright)
{
    Graphic graphic({}, GraphicProperties(), nullptr);
    auto picture = quadrants();
    ASSERT_NE(picture->getTexture(), 0u);
    EXPECT_EQ(picture->getWidth(), 64);
    EXPECT_EQ(picture->getHeight(), 32);
    graphic.addPicture(picture.get());
    picture->getProperties().setPosition(100, 100);

    struct Case { int mirror; Rgba topLeft, topRight, bottomRight, bottomLeft; };
    // The picture covers 100 to 164 across and 100 to 132 up, so its quadrants meet at (132, 116)
    // and each sample point falls well inside one of them. The two flags can be combined, which
    // gives a half turn.
    const Case cases[] = {
        {0, red, green, blue, white},
        {BitmapPicture::MirrorLeftRight, green, red, white, blue},
        {BitmapPicture::MirrorTopBottom, white, blue, green, red},
        {BitmapPicture::MirrorLeftRight | BitmapPicture::MirrorTopBottom, blue, white, red, green},
    };
    for (const Case& c : cases) {
        clear();
        // The mirror changes after the texture was loaded, so it has to take effect in draw()
        // without another load.
        picture->setMirror(c.mirror);
        graphic.draw();
        const std::string m = "mirror " + std::to_string(c.mirror);
        expectColor(110, 125, c.topLeft, m);
        expectColor(150, 125, c.topRight, m);
        expectColor(150, 105, c.bottomRight, m);
        expectColor(110, 105, c.bottomLeft, m);
        // These two points lie just outside opposite corners of the quad. Mirroring must exchange
        // the parts of the image and leave the geometry in place.
        expectColor(98, 98, Rgba{0, 0, 0, 255}, m + ": the quad's corners do not move");
        expectColor(166, 134, Rgba{0, 0, 0, 255}, m + ": the quad's corners do not move");
    }
    EXPECT_EQ(matrixDepth(), 1);
}

TEST_F(PictureTest, EdgesOfAMagnifiedImageKeepTheirOwnColour)
{
    // Filtering must not fetch texels from the opposite edge: a backdrop's top row would
    // take on its sea colour and draw a line across the sky.
    Graphic graphic({}, GraphicProperties(), nullptr);
    auto picture = quadrants();
    graphic.addPicture(picture.get());
    picture->getProperties().setPosition(100, 100);
    picture->getProperties().setScale(8, 8);
    clear();
    graphic.draw();
    // At scale 8 the picture covers 100 to 612 across and 100 to 356 up, and a texel is 8 pixels
    // wide. This sample's centre is half a pixel below the top edge, where a repeating texture
    // with linear filtering would mix in about 44 percent of the white bottom row and raise green
    // to about 112.
    expectColor(110, 355, red, "top edge");
    expectColor(101, 300, red, "left edge");
    expectColor(611, 300, green, "right edge");
    expectColor(610, 100, blue, "bottom edge");
}

TEST_F(PictureTest, ReferencePointCentresAndTurns)
{
    Graphic graphic({}, GraphicProperties(), nullptr);
    auto picture = quadrants();
    graphic.addPicture(picture.get());
    picture->getProperties().setPosition(300, 300);
    // With the reference at the image's middle, the quad covers 268 to 332 across and 284 to 316
    // up around (300, 300). The point at x = 266 is therefore just outside.
    picture->getProperties().setReference(32, 16);
    graphic.draw();
    expectColor(290, 310, red, "centred");
    expectColor(310, 310, green, "centred");
    expectColor(310, 290, blue, "centred");
    expectColor(290, 290, white, "centred");
    expectColor(266, 300, Rgba{0, 0, 0, 255}, "centred: nothing left of the image");

    clear();
    picture->getProperties().setRotationAngle(90); // (u, v) -> (-v, u) about the centre
    graphic.draw();
    // Before the turn red lies at u from -32 to 0 and v from 0 to 16. It moves to x from 284 to
    // 300 and y from 268 to 300, which contains this point.
    expectColor(292, 284, red, "turned about its centre");
    expectColor(292, 316, green, "turned about its centre");
    expectColor(308, 316, blue, "turned about its centre");
}

TEST_F(PictureTest, OpacityAndDepth)
{
    GraphicProperties faded;
    Graphic graphic({}, faded, nullptr);
    auto picture = quadrants();
    graphic.addPicture(picture.get());
    picture->getProperties().setPosition(100, 100);

    struct Case { float own, group; int red; };
    // The picture's and the graphic's opacity multiply. Over black, 0.5 times 0.5 leaves a quarter
    // of 255, about 64. Clearing before each case keeps earlier results from showing through the
    // blend.
    const Case cases[] = {{1, 1, 255}, {0.5f, 1, 128}, {1, 0.5f, 128}, {0.5f, 0.5f, 64}, {0, 1, 0}};
    for (const Case& c : cases) {
        clear();
        picture->getProperties().setAlpha(c.own);
        graphic.getProperties().setAlpha(c.group);
        graphic.draw();
        EXPECT_NEAR(at(110, 125).r, c.red, 2) << c.own << " x " << c.group;
    }

    clear();
    picture->getProperties().setAlpha(1);
    graphic.getProperties().setAlpha(1);
    picture->getProperties().setDepth(1.5f);
    graphic.draw();
    expectColor(110, 125, Rgba{0, 0, 0, 255}, "depth 1.5 lies beyond the far plane");
    // The buffer is not cleared here: the draw before was clipped, so red can only come from this
    // one.
    picture->getProperties().setDepth(0.9f);
    graphic.draw();
    expectColor(110, 125, red, "depth 0.9 is drawn");
}

TEST_F(PictureTest, GraphicDrawsInDepthOrderAndAppliesItsReferenceOnce)
{
    testimages::writeQuadrants(scratch.file("red.png"), 16, 16, red, red, red, red);
    testimages::writeQuadrants(scratch.file("blue.png"), 16, 16, blue, blue, blue, blue);
    BitmapPicture back(scratch.file("red.png"), GraphicProperties(), nullptr, 0);
    BitmapPicture front(scratch.file("blue.png"), GraphicProperties(), nullptr, 0);
    BitmapPicture same(scratch.file("red.png"), GraphicProperties(), nullptr, 0);
    for (BitmapPicture* p : {&back, &front, &same})
        p->loadTexture();
    front.getProperties().setDepth(0.5f);
    same.getProperties().setDepth(0.5f);
    back.getProperties().setDepth(0.2f);
    GraphicProperties placed;
    placed.setPosition(400, 400);
    Graphic graphic({}, placed, nullptr);
    graphic.addPicture(&front);
    graphic.addPicture(&same);
    graphic.addPicture(&back);
    // Drawing sorts the graphic's own list by depth, and the sort must be stable. The pictures
    // arrive as front, same, back and end up as back, front, same, so red covers blue. An exchange
    // of the two equal depths would show blue.
    graphic.draw();
    expectColor(408, 408, red, "equal depths keep their order: the later one is on top");
    EXPECT_EQ(graphic.getPictures().front(), &back);

    graphic.getProperties().setReference(5, 5);
    // The reference is taken off the first picture in depth order, which is back. The second draw
    // must not repeat this, or back would end at (-10, -10).
    graphic.draw();
    graphic.draw();
    expectAt(back.getProperties().getPosition(), -5, -5, "the first picture moves, once");
    expectAt(front.getProperties().getPosition(), 0, 0, "the others stay");
    expectAt(same.getProperties().getPosition(), 0, 0, "the others stay");
}

TEST_F(PictureTest, TextureNamesComeFromOneCounterAndAreNeverReused)
{
    testimages::writeQuadrants(scratch.file("a.png"), 8, 8, red, red, red, red);
    BitmapPicture a(scratch.file("a.png"), GraphicProperties(), nullptr, 0);
    BitmapPicture b(scratch.file("a.png"), GraphicProperties(), nullptr, 0);
    // The counter is shared by all bitmap pictures and may already have advanced, so the expected
    // names are relative to it. Reading it after both constructors shows that only loading spends
    // a name.
    const unsigned last = BitmapPicture::getLastTextureName();
    a.loadTexture();
    b.loadTexture();
    EXPECT_EQ(a.getTexture(), last + 1);
    EXPECT_EQ(b.getTexture(), last + 2);
    a.unloadTexture();
    EXPECT_EQ(a.getTexture(), 0u);
    EXPECT_EQ(a.getWidth(), 0);
    a.loadTexture();
    // The name last + 1 was given up by the unload but is not handed out again, so an old copy of
    // it cannot come to mean a different image.
    EXPECT_EQ(a.getTexture(), last + 3);
}

TEST_F(PictureTest, AnImageThatCannotBeReadGivesAMessageAndNoTexture)
{
    const std::string broken = scratch.file("broken.png");
    FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
    // Two kinds of failure are covered: a path with no file, and a file that exists but is not a
    // PNG.
    for (const std::string& path : {scratch.file("missing.png"), broken}) {
        BitmapPicture picture(path, GraphicProperties(), nullptr, 0);
        Graphic graphic({}, GraphicProperties(), nullptr);
        graphic.addPicture(&picture);
        const unsigned last = BitmapPicture::getLastTextureName();
        // Only the load runs while output is captured, so the message containing the path must
        // come from loadTexture() and go to standard output.
        testing::internal::CaptureStdout();
        picture.loadTexture();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(path), std::string::npos) << out;
        EXPECT_EQ(picture.getTexture(), 0u);
        EXPECT_EQ(BitmapPicture::getLastTextureName(), last) << "no name is spent";
        // A failed load gives no usable size, so one is set by hand to make the quad cover (50,
        // 50). The pixel then stays black because there is no texture, not because the quad is
        // empty.
        picture.setWidth(100);
        picture.setHeight(100);
        graphic.draw();
        expectColor(50, 50, Rgba{0, 0, 0, 255}, "nothing is drawn");
    }
}

TEST_F(PictureTest, ImagesWithoutRgbaBytesAreConverted)
{
    // 24-bit and 8-bit palette images, red on the left, blue on the right: both must come out
    // opaque and upright.
    std::vector<unsigned char> rgb(32 * 16 * 3), indexed(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool left = x < 16;
            // Three bytes per pixel, row after row: x = 16 in row 0 begins at byte 48. Green is
            // never written and keeps the vector's initial 0.
            unsigned char* p = &rgb[static_cast<size_t>((y * 32 + x) * 3)];
            p[0] = left ? 255 : 0;
            p[2] = left ? 0 : 255;
            indexed[static_cast<size_t>(y * 32 + x)] = left ? 0 : 1;
        }
    // Two palette entries of three bytes each: index 0 is red and index 1 is blue, matching the
    // values stored in indexed.
    const unsigned char colours[6] = {255, 0, 0, 0, 0, 255};
    const auto write = [&](const char* name, png_uint_32 format, const void* pixels, const void* map, int entries) {
        // The structure starts zeroed because libpng expects its unset members to be so. A row
        // stride of 0 in the write call means tightly packed rows. A failing ASSERT leaves only
        // this lambda; the texture check in the loop below then stops the test.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 32;
        image.height = 16;
        image.format = format;
        image.colormap_entries = static_cast<png_uint_32>(entries);
        ASSERT_TRUE(png_image_write_to_file(&image, scratch.file(name).c_str(), 0, pixels, 0, map)) << name;
    };
    write("rgb.png", PNG_FORMAT_RGB, rgb.data(), nullptr, 0);
    write("indexed.png", PNG_FORMAT_RGB_COLORMAP, indexed.data(), colours, 2);

    for (const char* name : {"rgb.png", "indexed.png"}) {
        clear();
        BitmapPicture picture(scratch.file(name), GraphicProperties(), nullptr, 0);
        Graphic graphic({}, GraphicProperties(), nullptr);
        graphic.addPicture(&picture);
        picture.loadTexture();
        ASSERT_NE(picture.getTexture(), 0u) << name;
        EXPECT_EQ(picture.getWidth(), 32) << name;
        graphic.draw();
        expectColor(4, 8, red, name);
        expectColor(28, 8, blue, name);
    }
}

// Adds animations to the picture fixture. An animation holds a list of cell numbers, and its
// current frame is an index into that list. sequence() makes frame and cell number equal.
class StripedAnimation : public PictureTest {
protected:
    static std::vector<int> sequence(int n)
    {
        std::vector<int> frames(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            frames[static_cast<size_t>(i)] = i;
        return frames;
    }
};

TEST_F(StripedAnimation, CellArithmetic)
{
    BitmapPicture strip = sizedPicture(256, 128, Position(), Position());
    struct Case { int cell; float x, y; };
    // A 256 by 128 strip holds 4 columns and 2 rows of 64 by 64 cells. Cell 5 is in column 5 % 4 =
    // 1 and row 5 / 4 = 1, so its origin is (0.25, 0.5) as a fraction of the strip.
    const Case cases[] = {{0, 0, 0}, {3, 0.75f, 0}, {4, 0, 0.5f}, {5, 0.25f, 0.5f}, {7, 0.75f, 0.5f}};
    for (const Case& c : cases) {
        StripedAnimatedBitmapPicture animation(&strip, 64, 64, 30, false, &c.cell, 1);
        animation.draw();
        expectAt(animation.getCellSize(), 0.25f, 0.5f);
        expectAt(animation.getCellOrigin(), c.x, c.y, "cell " + std::to_string(c.cell));
        // All cases share the strip. If drawing left it at the cell's width, the next case would
        // work out its columns from 64 instead of 256.
        EXPECT_EQ(strip.getWidth(), 256) << "the bitmap's size is restored";
    }
}

TEST_F(StripedAnimation, AdvanceCountsDrawnFrames)
{
    const std::vector<int> frames = sequence(100);
    struct Case { int fps; bool playing; std::vector<int> after; };
    // The argument 30 is the number of draws per second, and the ratios are cut to whole numbers.
    // At 10 fps a frame lasts 30 / 10 = 3 draws, at 12 fps 2.5 becomes 2. At 45 fps each draw
    // moves 1.5, cut to 1 frame, and at 60 fps 2. Rates of 0 or below, or a stopped animation,
    // stay on frame 0.
    const Case cases[] = {
        {10, true, {0, 0, 1, 1, 1, 2}},  {12, true, {0, 1, 1, 2, 2, 3}},
        {30, true, {1, 2, 3, 4, 5, 6}},  {45, true, {1, 2, 3, 4, 5, 6}},
        {60, true, {2, 4, 6, 8, 10, 12}}, {0, true, {0, 0, 0, 0, 0, 0}},
        {-5, true, {0, 0, 0, 0, 0, 0}},  {30, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Advancing only touches the frame counter, so no bitmap is needed. With 100 frames the
        // largest value, 12, stays far from the wrap.
        StripedAnimatedBitmapPicture animation(nullptr, 64, 64, c.fps, c.playing, frames.data(), 100);
        for (size_t draw = 0; draw < c.after.size(); ++draw) {
            animation.advance(30);
            EXPECT_EQ(animation.getFrame(), c.after[draw]) << c.fps << " fps, draw " << draw + 1;
        }
    }
}

TEST_F(StripedAnimation, FramesWrapBothWays)
{
    const std::vector<int> frames = sequence(3);
    StripedAnimatedBitmapPicture animation(nullptr, 64, 64, 30, true, frames.data(), 3);
    animation.previousFrame();
    EXPECT_EQ(animation.getFrame(), 2);
    animation.nextFrame();
    EXPECT_EQ(animation.getFrame(), 0);

    // An empty list has no frame to wrap to, so both steps must leave the frame at 0 and not take
    // a remainder by a count of 0.
    StripedAnimatedBitmapPicture empty(nullptr, 64, 64, 30, true, nullptr, 0);
    empty.nextFrame();
    empty.previousFrame();
    EXPECT_EQ(empty.getFrame(), 0);
    EXPECT_EQ(empty.getFrameCount(), 0);
}

TEST_F(StripedAnimation, DrawsTheCurrentCell)
{
    // The quadrant colours make the left half red and the right half blue: two cells of 64 by 64,
    // cell 0 red and cell 1 blue.
    testimages::writeQuadrants(scratch.file("strip.png"), 128, 64, red, blue, blue, red);
    BitmapPicture strip(scratch.file("strip.png"), GraphicProperties(), nullptr, 0);
    strip.loadTexture();
    strip.getProperties().setReference(32, 32);
    // The list begins with cell 1, so frame 0 shows blue. This tells the frame index apart from
    // the cell number.
    const int frames[] = {1, 0};
    StripedAnimatedBitmapPicture animation(&strip, 64, 64, 30, false, frames, 2);
    animation.getProperties().setPosition(300, 300);
    Graphic graphic({}, GraphicProperties(), nullptr);
    graphic.addPicture(&animation);

    graphic.draw();
    expectColor(290, 310, blue, "cell 1, centred by the bitmap's reference point");
    expectColor(270, 300, blue, "cell 1 fills the quad");
    // The cell covers 268 to 332 in both directions. Drawn at the full strip width of 128, the
    // quad would reach 396 and cover this point.
    expectColor(340, 300, Rgba{0, 0, 0, 255}, "only one cell wide");
    clear();
    animation.nextFrame();
    graphic.draw();
    expectColor(290, 310, red, "cell 0");
    EXPECT_EQ(strip.getWidth(), 128);

    clear();
    // setFrame() accepts the value, and draw() has to compare it with the count of 2 before it
    // reads the list.
    animation.setFrame(7);
    graphic.draw();
    expectColor(300, 300, Rgba{0, 0, 0, 255}, "a frame out of range draws nothing");
    animation.setFrame(0);
    animation.setFrames(nullptr, 0);
    graphic.draw();
    expectColor(300, 300, Rgba{0, 0, 0, 255}, "no frames, nothing drawn");
    // The two draws that showed nothing must also leave the matrix stack balanced.
    EXPECT_EQ(matrixDepth(), 1);
}
