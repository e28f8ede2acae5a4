// Files made to hold the game up or to make it allocate without end: named pipes where data
// files, images, sounds and fonts are expected, images whose headers claim gigapixels and
// sounds of an hour. Each is refused before it is opened or decoded, with a console line
// naming the file, and the game goes on without it, as without a missing file.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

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
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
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

TEST_F(HostileFileTest, ImagesLargerThanTheLimitAreRefusedFromTheirHeader)
{
    struct Case { const char* name; std::vector<unsigned char> bytes; const char* size; };
    const Case cases[] = {
        {"huge.png", pngHeader(16000, 16000), "16000 x 16000"},
        {"wide.png", pngHeader(100000, 1), "100000 x 1"},
        {"huge.jpg", jpegHeader(65000, 65000), "65000 x 65000"},
        {"huge.bmp", bmpHeader(30000, 30000), "30000 x 30000"},
        {"huge.gif", gifHeader(60000, 60000), "60000 x 60000"},
    };
    for (const Case& c : cases) {
        BitmapPicture picture(writeBytes(c.name, c.bytes), GraphicProperties(), nullptr, 0);
        const std::string said = consoleOf([&] { picture.loadTexture(); });
        EXPECT_NE(said.find(std::string("its header states ") + c.size + " pixels"), std::string::npos)
            << c.name << ": " << said;
        EXPECT_EQ(picture.getTexture(), 0u) << c.name;
        EXPECT_EQ(picture.getWidth(), 0) << c.name;
    }
}

TEST_F(HostileFileTest, SoundsLongerThanTheLimitAreRefused)
{
    const long long limitFrames = audio::Pcm::maxSamples / 2;
    const std::string longer = silence("long.wav", limitFrames + 1);
    std::string said = consoleOf([&] { EXPECT_EQ(audio::Pcm::fromFile(longer, false), nullptr); });
    EXPECT_NE(said.find("\"" + longer + "\" is longer than the game plays"), std::string::npos) << said;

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
    struct Case { const char* name; std::string text; const char* why; };
    const Case cases[] = {
        {"bomb.tid", entityBomb(90), "its entities could expand to more than 4194304 characters"},
        {"one-use.tid", entityBomb(1), "its entities could expand to more than 4194304 characters"},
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
}
