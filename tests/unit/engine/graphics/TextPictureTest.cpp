/*
 * Checks text drawn into OpenGL textures, from line breaking on plain strings up to pixels read
 * back after drawing. The wrapping, cutting, size and colour rules are static functions tested
 * without the GL fixture, with a stand-alone measuring function passed in where widths matter. The
 * rendering tests build a picture with text(), call render(), and only then read its sizes,
 * texture name or texels. Expected widths are measured through SDL_ttf with the same font, while
 * expected heights are line skips rounded up to a power of two. Console messages are captured
 * around the render() that prints them.
 */
#include <GL/gl.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/TextPicture.h"
#include "support/GlContext.h"

namespace {

// The sizes expected below depend on this font's metrics, so the tests need it installed at this
// path.
const char* const font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const Color white(1, 1, 1, 1);
// Passed as the box colour behind shaded text. Its red is 0 where the white glyphs have 255, so
// one texel is enough to tell box from glyph.
const Color blue(0, 0, 1, 1);
// DejaVu Sans at 30 points has a line skip of 35 pixels.
const int size30 = 30;
const int skip30 = 35;

TextPicture text(const std::string& s, int mode = TextPicture::Blended, int wrapWidth = 0,
                 int style = 0)
{
    // The constructor takes style before wrapWidth, the reverse of this helper's parameters. Both
    // are ints, so swapping them would still compile.
    return TextPicture(font, s, size30, mode, white, style, wrapWidth, blue);
}

// Asks SDL_ttf for the width of one unwrapped line in the plain style, so the result can't be
// compared with bold text. TTF_Init and TTF_Quit are counted by the library, so this pair can run
// between renders without shutting down another user of it.
int measured(const std::string& s)
{
    TTF_Init();
    TTF_Font* f = TTF_OpenFont(font, size30);
    int w = 0, h = 0;
    TTF_SizeText(f, s.c_str(), &w, &h);
    TTF_CloseFont(f);
    TTF_Quit();
    return w;
}

// The texture's bytes, rows from the top of the text.
std::vector<unsigned char> textureBytes(const TextPicture& picture)
{
    // Needs a rendered picture and a current GL context. At four bytes a texel each row is a
    // multiple of GL's default 4-byte pack alignment, so the rows follow one another without gaps.
    std::vector<unsigned char> bytes(static_cast<size_t>(picture.getWidth() * picture.getHeight() * 4));
    glBindTexture(GL_TEXTURE_2D, picture.getTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// Points at the four RGBA bytes of column x, row y, and stays valid only as long as bytes does. In
// a texture 512 wide, (0, 1) starts at byte 2048.
const unsigned char* texel(const std::vector<unsigned char>& bytes, const TextPicture& p, int x, int y)
{
    return &bytes[static_cast<size_t>((y * static_cast<int>(p.getWidth()) + x) * 4)];
}

// First and last texture rows holding any ink; -1 when there is none.
std::pair<int, int> inkedRows(const TextPicture& p)
{
    // Ink means alpha above 0, so the opaque box of shaded text would count as ink too.
    const std::vector<unsigned char> bytes = textureBytes(p);
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(p.getHeight()); ++y)
        for (int x = 0; x < static_cast<int>(p.getWidth()); ++x)
            if (texel(bytes, p, x, y)[3] > 0) {
                // first is set once, at the topmost inked row, while last is overwritten until the
                // bottom one; both are inclusive.
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

} // namespace

TEST(TextWrap, BreaksAtSpacesAroundTheEstimate)
{
    // Ten pixels per character, so the estimate is the character count that fits.
    const auto tenEach = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    // A width of 0 or less turns wrapping off. In "aaaa bbbb cccc" at 100 the estimate is 10
    // characters, so the break falls on the space at index 9. In "aa bb cc dd ee ff" at 50 it is
    // 5, and the space at index 5 itself is taken. The space broken at belongs to neither line,
    // and a word without spaces overruns the width rather than being split.
    struct Case { const char* name; std::string text; int wrapWidth; std::vector<std::string> lines; };
    const Case cases[] = {
        {"no wrapping", "aaaa bbbb cccc", 0, {"aaaa bbbb cccc"}},
        {"negative width", "aaaa bbbb cccc", -4, {"aaaa bbbb cccc"}},
        {"exactly the width", "aaaa bbbb", 90, {"aaaa bbbb"}},
        {"last space before the estimate", "aaaa bbbb cccc", 100, {"aaaa bbbb", "cccc"}},
        {"first space after it", "aaaaaaaaaaaa bb", 100, {"aaaaaaaaaaaa", "bb"}},
        {"several lines", "aa bb cc dd ee ff", 50, {"aa bb", "cc dd", "ee ff"}},
        {"a space at the start", " aaaaaaaaaaaaaa", 100, {"", "aaaaaaaaaaaaaa"}},
        {"no space at all", "aaaaaaaaaaaaaaa", 100, {"aaaaaaaaaaaaaaa"}},
        {"no space left", "aa bbbbbbbbbbbbbbbbbbbb", 100, {"aa", "bbbbbbbbbbbbbbbbbbbb"}},
        {"empty", "", 100, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextPicture::wrap(c.text, c.wrapWidth, tenEach), c.lines) << c.name;
}

TEST(TextWrap, FitWidthKeepsTheLongestStartThatFits)
{
    const auto tenEach = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    // With ten pixels a character, 60 holds six characters, 59 only five, and 9 none, which gives
    // an empty string. The long line keeps 819 because 8192 / 10 is rounded down.
    struct Case { std::string line; int maxWidth; std::string kept; };
    const Case cases[] = {
        {"abcdef", 60, "abcdef"}, {"abcdef", 59, "abcde"}, {"abcdef", 10, "a"},
        {"abcdef", 9, ""},        {"", 0, ""},             {std::string(100000, 'x'), 8192, std::string(819, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextPicture::fitWidth(c.line, c.maxWidth, tenEach), c.kept) << c.line.size() << " at " << c.maxWidth;
}

TEST(TextPicture, TextureSidesAndColourBytes)
{
    struct Side { float extent; int size; };
    // The side is the smallest power of two not below the extent: 70 gives 128, 256 stays 256, and
    // an extent of 0 still gives 1, so a texture never has an empty side.
    const Side sides[] = {{0, 1}, {1, 1}, {1.5f, 2}, {2, 2}, {3, 4}, {70, 128}, {256, 256}, {300, 512}};
    for (const Side& s : sides)
        EXPECT_EQ(TextPicture::textureSize(s.extent), s.size) << s.extent;

    struct Byte { float component; int byte; };
    // Components are scaled by 255 and rounded to the nearest byte, then held within 0 to 255:
    // 0.105 gives 26.8 and so 27, where cutting off the fraction would give 26.
    const Byte bytes[] = {{0, 0}, {0.5f, 128}, {0.105f, 27}, {0.274f, 70}, {1, 255}, {1.5f, 255}, {-0.2f, 0}};
    for (const Byte& b : bytes)
        EXPECT_EQ(TextPicture::colorByte(b.component), b.byte) << b.component;
}

// These tests render and read textures, so they run on the GL fixture, unlike the string and
// number tests above.
class TextRendering : public GlContextTest {};

TEST_F(TextRendering, SizesFollowTheLinesAndPowersOfTwo)
{
    const std::string sentence = "Hello world, this is a test";
    TextPicture one = text(sentence);
    one.render();
    EXPECT_EQ(one.getTextWidth(), measured(sentence));
    // The sentence must measure between 257 and 512 for the texture width of 512 expected next;
    // with other font metrics the test stops here instead of failing on a puzzling size.
    ASSERT_GT(one.getTextWidth(), 256);
    ASSERT_LE(one.getTextWidth(), 512);
    EXPECT_EQ(one.getWidth(), 512);
    EXPECT_EQ(one.getTextHeight(), skip30);
    // One line is 35 pixels high, which rounds up to 64. The two lines below take 70 and so need
    // 128.
    EXPECT_EQ(one.getHeight(), 64);

    TextPicture two = text(sentence, TextPicture::Blended, 250);
    two.render();
    EXPECT_EQ(two.getTextHeight(), 2 * skip30);
    EXPECT_EQ(two.getHeight(), 128);
    // The text is as wide as its widest line, here the first one, and not as wide as the wrap
    // limit of 250.
    EXPECT_EQ(two.getTextWidth(), measured("Hello world, this"));
    EXPECT_EQ(two.getWidth(), 256);

    TextPicture bold = text(sentence, TextPicture::Blended, 0, TTF_STYLE_BOLD);
    bold.render();
    EXPECT_GT(bold.getTextWidth(), one.getTextWidth()) << "the style is applied";
}

// Millions of characters, in one word or in many, wrapped or not: the text is cut to what a
// texture holds, with a console line, and the rest is drawn.
TEST_F(TextRendering, HugeTextsAreCutToTheLargestTexture)
{
    struct Case { const char* name; std::string text; int wrapWidth; };
    std::string words;
    for (int i = 0; i < 400000; ++i)
        words += "vague ";
    // The first two cases press on the texture's width, without and with spaces to break at; the
    // third has wrapping on, so its many lines press on the height instead.
    const Case cases[] = {
        {"one word", std::string(3000000, 'W'), 0},
        {"many words on one line", words, 0},
        {"many words wrapped", words, 380},
    };
    for (const Case& c : cases) {
        TextPicture picture = text(c.text, TextPicture::Blended, c.wrapWidth);
        testing::internal::CaptureStdout();
        picture.render();
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("only its first 4096 are drawn"), std::string::npos) << c.name;
        // Cutting must leave a real picture: a width near 0 would also satisfy the upper limits
        // below.
        EXPECT_GT(picture.getTextWidth(), 200) << c.name;
        EXPECT_LE(picture.getTextWidth(), TextPicture::maxTextureSide) << c.name;
        EXPECT_LE(picture.getTextHeight(), TextPicture::maxTextureSide) << c.name;
        EXPECT_NE(picture.getTexture(), 0u) << c.name;
    }
}

TEST_F(TextRendering, TextExactlyAsWideAsTheLimitIsNotWrapped)
{
    const std::string s = "Bonjour le monde";
    // A line is broken only when it is wider than the limit: at w it stays whole, and one pixel
    // less makes two lines.
    const int w = measured(s);
    TextPicture fits = text(s, TextPicture::Solid, w);
    fits.render();
    EXPECT_EQ(fits.getTextHeight(), skip30);
    TextPicture wraps = text(s, TextPicture::Solid, w - 1);
    wraps.render();
    EXPECT_EQ(wraps.getTextHeight(), 2 * skip30);
}

TEST_F(TextRendering, EmptyLinesKeepTheirSlotAndReportTheBlit)
{
    TextPicture empty = text("");
    testing::internal::CaptureStderr();
    empty.render();
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message comes first in the captured output.
    EXPECT_EQ(err.rfind("Text blitting failed: ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(empty.getTextWidth(), 0);
    EXPECT_EQ(empty.getTextHeight(), skip30);
    // A text width of 0 still gives a texture one texel wide, and the single 35-pixel line slot
    // rounds up to 64.
    EXPECT_EQ(empty.getWidth(), 1);
    EXPECT_EQ(empty.getHeight(), 64);
    EXPECT_NE(empty.getTexture(), 0u);

    // The estimate lands on the leading space: the first line is empty, the second stays below it.
    TextPicture leading = text(" Mmmmmmmmmmmm", TextPicture::Blended, measured(" Mmmmmmmmmmmm") - 1);
    testing::internal::CaptureStderr();
    leading.render();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Text blitting failed: "), std::string::npos);
    EXPECT_EQ(leading.getTextHeight(), 2 * skip30);
    // The empty first line owns rows 0 to 34, so ink may start at row 35 at the earliest. A blank
    // texture would report -1 and fail as well.
    EXPECT_GE(inkedRows(leading).first, skip30) << "the second line is not moved up";
}

TEST_F(TextRendering, RenderModesAndTransparentSurroundings)
{
    struct Case { int mode; bool boxed; bool ramp; };
    const Case cases[] = {{TextPicture::Solid, false, false},
                          {TextPicture::Shaded, true, false},
                          {TextPicture::Blended, false, true}};
    for (const Case& c : cases) {
        TextPicture picture = text("Oui", c.mode);
        picture.render();
        const std::vector<unsigned char> bytes = textureBytes(picture);
        const std::string m = "mode " + std::to_string(c.mode);
        // One 35-pixel line sits in a texture 64 high, so the last row is below the text in each
        // mode.
        const unsigned char* outside = texel(bytes, picture, static_cast<int>(picture.getWidth()) - 1,
                                             static_cast<int>(picture.getHeight()) - 1);
        EXPECT_EQ(outside[3], 0) << m << ": beyond the text is transparent";
        // The corner lies inside the line's slot but clear of the glyphs: only a background box
        // can colour it.
        const unsigned char* corner = texel(bytes, picture, 0, 0);
        if (c.boxed)
            EXPECT_TRUE(corner[3] == 255 && corner[2] == 255 && corner[0] == 0) << m << ": blue box";
        else
            EXPECT_EQ(corner[3], 0) << m << ": no box";
        int opaqueWhite = 0, partial = 0;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            // Each comparison adds 1 or 0, so the two sums count fully white opaque texels and
            // texels with in-between alpha.
            opaqueWhite += bytes[i] == 255 && bytes[i + 1] == 255 && bytes[i + 2] == 255 && bytes[i + 3] == 255;
            partial += bytes[i + 3] > 0 && bytes[i + 3] < 255;
        }
        EXPECT_GT(opaqueWhite, 20) << m << ": glyphs in the text colour";
        // Shaded glyphs may have soft edges too, but these blend into the box colour and leave
        // alpha at 255, so only blended text shows partial alpha.
        EXPECT_EQ(partial > 0, c.ramp) << m << ": only blended text has soft edges";
    }
}

TEST_F(TextRendering, AccentedLatin1Letters)
{
    // Latin-1 bytes: the acute accent sits above the e, the cedilla hangs below the c.
    struct Case { const char* accented; const char* plain; bool above; };
    // Each accented string is a single byte, so the text must be read as Latin-1; on its own such
    // a byte is not valid UTF-8.
    const Case cases[] = {{"\xE9", "e", true}, {"\xC9", "E", true}, {"\xE7", "c", false}, {"\xE0", "a", true}};
    for (const Case& c : cases) {
        TextPicture accented = text(c.accented);
        TextPicture plain = text(c.plain);
        accented.render();
        plain.render();
        const auto a = inkedRows(accented);
        const auto p = inkedRows(plain);
        // Without this check a blank picture, whose first row is -1, could pass the comparison
        // below as ink lying very high.
        ASSERT_GE(a.first, 0) << c.plain;
        // Rows count downwards from the top, so an accent above gives a smaller first row and a
        // cedilla a larger last row. The margin of 2 demands at least three rows of difference.
        if (c.above)
            EXPECT_LT(a.first, p.first - 2) << c.plain;
        else
            EXPECT_GT(a.second, p.second + 2) << c.plain;
    }
}

TEST_F(TextRendering, DrawsLikeABitmapPicture)
{
    TextPicture picture = text("Score 42");
    // Read before render(), which is where the picture takes its texture name.
    const unsigned last = BitmapPicture::getLastTextureName();
    EXPECT_TRUE(picture.isDirty());
    picture.render();
    EXPECT_FALSE(picture.isDirty());
    EXPECT_EQ(picture.getTexture(), last + 1) << "one counter for images and text";
    EXPECT_EQ(picture.getClassName(), "BitmapPicture");

    // Declared after the picture whose address it receives, so it is destroyed first.
    Graphic graphic({}, GraphicProperties(), nullptr);
    graphic.addPicture(&picture);
    picture.getProperties().setPosition(100, 100);
    graphic.draw();
    // The text fills the top-left of its texture: ink just below the quad's top edge.
    const int top = 100 + static_cast<int>(picture.getHeight());
    int lit = 0;
    // Screen y grows upwards. With a texture 64 high, top is 164 and the scan covers rows 129 to
    // 163, the text's slot; row 101 checked below lies in the unused part.
    for (int y = top - skip30; y < top; ++y)
        for (int x = 100; x < 100 + static_cast<int>(picture.getTextWidth()); ++x)
            lit += pixel(x, y)[0] > 200;
    EXPECT_GT(lit, 50);
    EXPECT_EQ(pixel(100, 101)[0], 0) << "the lower part of the texture is empty";

    picture.setText("Score 42");
    EXPECT_TRUE(picture.isDirty()) << "even the same text";
    // Each render() clears the dirty flag, so the next check sees the effect of one setter alone.
    picture.render();
    picture.setTextColor(blue);
    EXPECT_TRUE(picture.isDirty());
    picture.render();
    picture.setWrapWidth(10);
    EXPECT_TRUE(picture.isDirty());
}

TEST_F(TextRendering, AFontThatCannotBeOpenedLeavesAnEmptyPicture)
{
    TextPicture picture("/nonexistent/font.ttf", "Bonjour", 20, TextPicture::Solid, white, 0, 0, blue);
    testing::internal::CaptureStdout();
    picture.render();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("/nonexistent/font.ttf"), std::string::npos) << out;
    EXPECT_EQ(picture.getTexture(), 0u);
    EXPECT_EQ(picture.getTextWidth(), 0);
    EXPECT_EQ(picture.getTextHeight(), 0);
    // A failed render still counts as done; otherwise the font would be tried and reported again
    // on each draw.
    EXPECT_FALSE(picture.isDirty()) << "not retried every frame";
    Graphic graphic({}, GraphicProperties(), nullptr);
    graphic.addPicture(&picture);
    // Drawing must cope with texture name 0 and leave the screen black.
    graphic.draw();
    EXPECT_EQ(pixel(5, 5)[0], 0);
}
