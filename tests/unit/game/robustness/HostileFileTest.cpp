// Files made to hold the game up or to make it allocate without end: named pipes where data
// files, images, sounds and fonts are expected, images whose headers claim gigapixels and
// sounds of an hour. Each is refused before it is opened or decoded, with a console line
// naming the file, and the game goes on without it, as without a missing file.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <iconv.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Picture.h"
#include "engine/graphics/TextPicture.h"
#include "engine/sound/audio/Pcm.h"
#include "game/data/LevelInfo.h"
#include "game/data/XmlLoader.h"
#include "game/world/Level.h"
#include "support/GlContext.h"

namespace {

std::string scratch(const std::string& name)
{
    return testing::TempDir() + "hostile-" + name;
}

// A named pipe that nobody writes to: opening it for reading would wait for ever.
std::string pipeNamed(const std::string& name)
{
    const std::string path = scratch(name);
    std::remove(path.c_str());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const std::string path = scratch(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<unsigned char> big(unsigned value) { return {(unsigned char)(value >> 24), (unsigned char)(value >> 16), (unsigned char)(value >> 8), (unsigned char)value}; }

// The first bytes of each format, up to the size: nothing a decoder could draw, but all the
// header that states it.
std::vector<unsigned char> pngHeader(unsigned w, unsigned h)
{
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned side : {w, h})
        for (unsigned char c : big(side))
            b.push_back(c);
    b.insert(b.end(), {8, 6, 0, 0, 0});
    const unsigned long crc = crc32(0, b.data() + 12, 17);
    for (unsigned char c : big(static_cast<unsigned>(crc)))
        b.push_back(c);
    return b;
}

void appendChunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data)
{
    for (unsigned char c : big(static_cast<unsigned>(data.size())))
        png.push_back(c);
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const unsigned long crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
    for (unsigned char c : big(static_cast<unsigned>(crc)))
        png.push_back(c);
}

std::vector<unsigned char> jpegHeader(unsigned w, unsigned h)
{
    return {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 11, 8, (unsigned char)(h >> 8), (unsigned char)h,
            (unsigned char)(w >> 8), (unsigned char)w, 1, 1, 0x11, 0};
}

std::vector<unsigned char> bmpHeader(unsigned w, unsigned h)
{
    std::vector<unsigned char> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    for (unsigned side : {w, h})
        for (int i = 0; i < 4; ++i)
            b.push_back((unsigned char)(side >> (8 * i)));
    b.insert(b.end(), {1, 0, 32, 0});
    return b;
}

// A small logical screen, a comment extension, then a first image of its own size.
std::vector<unsigned char> gifHeader(unsigned w, unsigned h)
{
    return {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
            0x21, 0xFE, 3, 'h', 'i', '!', 0,
            0x2C, 0, 0, 0, 0, (unsigned char)w, (unsigned char)(w >> 8), (unsigned char)h,
            (unsigned char)(h >> 8), 0};
}

// A compressed sound of silence: a few kilobytes that decode to `frames` stereo frames.
std::string silence(const std::string& name, long long frames)
{
    const std::string path = scratch(name);
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<short> chunk(2 * 65536, 0);
    for (long long done = 0; file && done < frames; done += 65536)
        sf_writef_short(file, chunk.data(), std::min<long long>(65536, frames - done));
    sf_close(file);
    return path;
}

// The same FLAC file with the length its header states cleared, as an encoder writing to a
// pipe leaves it: "unknown".
std::string lengthUnknown(const std::string& path)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    char at[8];
    file.seekg(18);
    file.read(at, 8);
    at[3] = static_cast<char>(at[3] & 0xF0);
    at[4] = at[5] = at[6] = at[7] = 0;
    file.seekp(18);
    file.write(at, 8);
    return path;
}

std::string writeText(const std::string& name, const std::string& text)
{
    const std::string path = scratch(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string repeated(const std::string& piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

// A level whose name is `name`, after the DTD `dtd`.
std::string levelFile(const std::string& dtd, const std::string& name, const std::string& inside = "")
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + dtd + "<tides><level name=\"" + name +
           "\" width=\"2048\" height=\"768\">" + inside + "</level></tides>\n";
}

// 100 KB that expand to `uses` times ten million characters, within the count of expansions
// the parser allows.
std::string entityBomb(int uses)
{
    const std::string dtd = "<!DOCTYPE tides [<!ENTITY a0 \"" + std::string(100000, 'x') + "\"><!ENTITY a1 \"" +
                            repeated("&a0;", 100) + "\">]>\n";
    return levelFile(dtd, repeated("&a1;", uses));
}

// The text in EBCDIC, as its declaration says: no "&" byte is left to count.
std::string ebcdic(std::string text)
{
    text.replace(text.find("ISO-8859-1"), 10, "IBM037");
    iconv_t convert = iconv_open("IBM037", "ISO-8859-1");
    std::string out(text.size(), '\0');
    char* in = text.data();
    char* to = out.data();
    size_t inLeft = text.size(), outLeft = out.size();
    iconv(convert, &in, &inLeft, &to, &outLeft);
    iconv_close(convert);
    return out;
}

std::string consoleOf(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

class HostileFileTest : public GlContextTest {};

}  // namespace

TEST_F(HostileFileTest, NamedPipesAreLeftOutWithoutWaiting)
{
    const std::string level = pipeNamed("level.tid");
    std::string said = consoleOf([&] { XmlLoader::load(level); });
    EXPECT_NE(said.find("\"" + level + "\" is a named pipe, not a regular file"), std::string::npos) << said;
    said = consoleOf([&] { EXPECT_TRUE(XmlLoader::readLevelInfo(level).name.empty()); });
    EXPECT_NE(said.find("a named pipe"), std::string::npos) << said;

    BitmapPicture picture(pipeNamed("image.png"), GraphicProperties(), nullptr, 0);
    said = consoleOf([&] { picture.loadTexture(); });
    EXPECT_NE(said.find("a named pipe, not a regular file"), std::string::npos) << said;
    EXPECT_EQ(picture.getTexture(), 0u);

    const std::string sound = pipeNamed("sound.wav");
    said = consoleOf([&] { EXPECT_EQ(audio::Pcm::fromFile(sound, false), nullptr); });
    EXPECT_NE(said.find("a named pipe, not a regular file"), std::string::npos) << said;

    TextPicture text(pipeNamed("font.ttf"), "Marées", 30, TextPicture::Blended, Color(1, 1, 1, 1), 0, 0,
                     Color(0, 0, 0, 1));
    said = consoleOf([&] { text.render(); });
    EXPECT_NE(said.find("a named pipe, not a regular file"), std::string::npos) << said;
}

// Only PNG is decoded: any other format, whatever its name, and a PNG larger than the limit
// are refused before any pixel is decoded.
TEST_F(HostileFileTest, ImagesOtherThanPngOrLargerThanTheLimitAreRefusedFromTheirHeader)
{
    const std::string notPng = "it is not a PNG image, the only kind the game reads";
    struct Case { const char* name; std::vector<unsigned char> bytes; std::string said; };
    const Case cases[] = {
        {"huge.png", pngHeader(16000, 16000), "its header states 16000 x 16000 pixels"},
        {"wide.png", pngHeader(100000, 1), "its header states 100000 x 1 pixels"},
        {"jpeg.png", jpegHeader(64, 64), notPng},
        {"bmp.png", bmpHeader(30, 30), notPng},
        {"gif.png", gifHeader(60, 60), notPng},
        {"xcf.png", {'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' ', 'v', '0', '1', '1', 0}, notPng},
        {"tiff.png", {'I', 'I', '*', 0, 8, 0, 0, 0}, notPng},
        {"tga.png", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 32, 8}, notPng},
    };
    for (const Case& c : cases) {
        BitmapPicture picture(writeBytes(c.name, c.bytes), GraphicProperties(), nullptr, 0);
        const std::string said = consoleOf([&] { picture.loadTexture(); });
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(picture.getTexture(), 0u) << c.name;
        EXPECT_EQ(picture.getWidth(), 0) << c.name;
    }
}

// A small PNG whose compressed rows go on inflating far past its image decodes in a moment:
// nothing after the last row is inflated.
TEST_F(HostileFileTest, APngThatInflatesPastItsImageStopsAtItsLastRow)
{
    std::vector<unsigned char> png = pngHeader(256, 256);
    // 2 GB of zeros where 256 KB would do: one block of a megabyte, made independent of what
    // comes before it, repeated.
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 16);
    const auto squeeze = [&](int flush) {
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(zeros.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        return std::vector<unsigned char>(out.data(), out.data() + (out.size() - z.avail_out));
    };
    std::vector<unsigned char> rows = squeeze(Z_FULL_FLUSH);
    const std::vector<unsigned char> block = squeeze(Z_FULL_FLUSH);
    for (int i = 0; i < 2046; ++i)
        rows.insert(rows.end(), block.begin(), block.end());
    const std::vector<unsigned char> end = squeeze(Z_FINISH);
    rows.insert(rows.end(), end.begin(), end.end());
    deflateEnd(&z);
    appendChunk(png, "IDAT", rows);
    appendChunk(png, "IEND", {});
    BitmapPicture picture(writeBytes("inflating.png", png), GraphicProperties(), nullptr, 0);
    const auto start = std::chrono::steady_clock::now();
    const std::string said = consoleOf([&] { picture.loadTexture(); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(said, "");
    EXPECT_EQ(picture.getWidth(), 256);
    // Inflating the whole stream takes many seconds; the image alone, milliseconds.
    EXPECT_LT(seconds, 1.0);
}

TEST_F(HostileFileTest, SoundsLongerThanTheLimitAreRefused)
{
    const long long limitFrames = audio::Pcm::maxSamples / 2;
    const std::string longer = silence("long.wav", limitFrames + 1);
    std::string said = consoleOf([&] { EXPECT_EQ(audio::Pcm::fromFile(longer, false), nullptr); });
    EXPECT_NE(said.find("\"" + longer + "\" is longer than the game plays"), std::string::npos) << said;

    // A header that leaves the length unknown: read to its end, and kept when it fits.
    const std::string unknown = lengthUnknown(silence("unknown.flac", 24000));
    said = consoleOf([&] {
        const auto pcm = audio::Pcm::fromFile(unknown, false);
        ASSERT_NE(pcm, nullptr);
        EXPECT_EQ(pcm->getFrames(), 24000u);
    });
    EXPECT_EQ(said, "");
    const std::string unknownAndLong = lengthUnknown(silence("unknown-long.flac", limitFrames + 1));
    said = consoleOf([&] { EXPECT_EQ(audio::Pcm::fromFile(unknownAndLong, false), nullptr); });
    EXPECT_NE(said.find("\"" + unknownAndLong + "\" is longer than the game plays"), std::string::npos) << said;

    const std::string shorter = silence("short.wav", 8000);
    said = consoleOf([&] {
        const auto pcm = audio::Pcm::fromFile(shorter, false);
        ASSERT_NE(pcm, nullptr);
        EXPECT_EQ(pcm->getFrames(), 8000u);
    });
    EXPECT_EQ(said, "");
}

TEST_F(HostileFileTest, DataFilesPastTheReadersLimitsAreRefusedWhole)
{
    struct Case { const char* name; std::string text; std::string why; };
    const std::string bomb = "reading it takes more than the 128.0 MB that a level file may take (entities or "
                             "default attributes that expand without end?)";
    const Case cases[] = {
        {"bomb.tid", entityBomb(90), bomb},
        {"ebcdic-bomb.tid", ebcdic(entityBomb(90)), bomb},
        {"default-attribute.tid",
         levelFile("<!DOCTYPE tides [<!ATTLIST gameObject note CDATA \"" + std::string(1000000, 'x') + "\">]>\n", "Echo",
                   "<background>" + repeated("<gameObject/>", 2000) + "</background>"),
         bomb},
        {"huge.tid", levelFile("", "Immense", repeated("<a/>", 4400000)), "it is 16.8 MB, more than a level file may be (16.0 MB)"},
        {"deep-objects.tid",
         levelFile("", "Abysse",
                   "<background>" + repeated("<gameObject x=\"1\" y=\"1\">", 100000) +
                       repeated("</gameObject>", 100000) + "</background>"),
         "its elements nest deeper than 100"},
        {"deep-unknown.tid", levelFile("", "Abysse", repeated("<u>", 100000) + repeated("</u>", 100000)),
         "its elements nest deeper than 100"},
    };
    for (const Case& c : cases) {
        const std::string path = writeText(c.name, c.text);
        Level::destroy();
        std::string said = consoleOf([&] { XmlLoader::load(path); });
        EXPECT_NE(said.find("\"" + path + "\": " + c.why + ": the file is not read"), std::string::npos)
            << c.name << ": " << said;
        EXPECT_TRUE(Level::getInstance()->getBackground()->getChildren().empty()) << c.name;
        said = consoleOf([&] { EXPECT_TRUE(XmlLoader::readLevelInfo(path).name.empty()) << c.name; });
        EXPECT_NE(said.find(c.why), std::string::npos) << c.name;
    }
    Level::destroy();
}

TEST_F(HostileFileTest, EntitiesAndNestingWithinTheLimitsAreRead)
{
    const std::string dtd = "<!DOCTYPE tides [<!ENTITY mer \"Mar\xe9\x65s\"><!ENTITY deux \"&mer; &mer;\">]>\n";
    const std::string nested = repeated("<gameObject x=\"1\" y=\"1\">", 90) + repeated("</gameObject>", 90);
    const std::string path = writeText("fine.tid", levelFile(dtd, "&deux; &amp; &lt;", "<background>" + nested + "</background>"));
    Level::destroy();
    const std::string said = consoleOf([&] { XmlLoader::load(path); });
    EXPECT_EQ(said, "");
    EXPECT_EQ(Level::getInstance()->getBackground()->getChildren().size(), 1u);
    EXPECT_EQ(XmlLoader::readLevelInfo(path).name, "Mar\xe9\x65s Mar\xe9\x65s & <");
    Level::destroy();
    // A French level: 4 000 accents written as references beside one long entity.
    const std::string tale = "<!DOCTYPE tides [<!ENTITY conte \"" + repeated("Il \xe9tait une fois ", 55) + "\">]>\n";
    const std::string french = writeText("french.tid", levelFile(tale, "&conte;", "<triggers>" +
        repeated("<trigger type=\"TidalTextTrigger\"><property name=\"text\" value=\"" + repeated("&#233;t&#233; ", 20) +
                 "\"/></trigger>", 100) + "</triggers>"));
    EXPECT_EQ(consoleOf([&] { XmlLoader::load(french); }), "");
    EXPECT_EQ(Level::getInstance()->getTriggers().size(), 100u);
    EXPECT_EQ(XmlLoader::readLevelInfo(french).name.size(), 18u * 55);
    Level::destroy();
}
