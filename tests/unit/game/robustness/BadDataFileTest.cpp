// Broken HUD, sound-pool and player files through the real readers: they give nothing and
// nothing crashes; a player file that cannot be read is said so on the console and is never
// overwritten, so the players it may still hold are not lost. A stored voice range that is
// flat, upside down or as wide as the int range still turns singing into points on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/HudLayout.h"
#include "game/data/ProfileFile.h"
#include "game/data/SoundPoolSet.h"
#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"
#include "game/voice/VoiceReading.h"

namespace {

const std::string fixtures = "tests/fixtures/bad/";

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A copy of a fixture that a test may spoil.
std::string scratchCopy(const std::string& fixture)
{
    const std::string path = testing::TempDir() + "robustness-" + fixture;
    std::filesystem::copy_file(fixtures + fixture, path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

} // namespace

TEST(BadDataFiles, EmptyOrCutFilesBuildNothing)
{
    for (const char* file : {"hud-empty.tid", "hud-corrupt.tid"})
        EXPECT_EQ(XmlLoader::loadAs<HudLayout>(fixtures + file), nullptr) << file;
    for (const char* file : {"soundPools-empty.tid", "soundPools-corrupt.tid"})
        EXPECT_EQ(XmlLoader::loadAs<SoundPoolSet>(fixtures + file), nullptr) << file;
    for (const char* file : {"userData-empty.tid", "userData-corrupt.tid"})
        EXPECT_EQ(XmlLoader::loadAs<UserProfileList>(fixtures + file), nullptr) << file;
}

TEST(BadDataFiles, AnUnreadablePlayerFileIsReportedAndKept)
{
    for (const char* fixture : {"userData-empty.tid", "userData-corrupt.tid"}) {
        SCOPED_TRACE(fixture);
        const std::string file = scratchCopy(fixture);
        const std::string before = bytesOf(file);

        testing::internal::CaptureStdout();
        auto players = ProfileFile::load(file);
        std::string said = testing::internal::GetCapturedStdout();
        ASSERT_NE(players, nullptr) << "the menu gets a list to show";
        EXPECT_TRUE(players->empty());
        EXPECT_NE(said.find(file), std::string::npos) << said;

        testing::internal::CaptureStdout();
        EXPECT_FALSE(ProfileFile::append(file, UserProfile("nouveau", 40, 170, 0.5f)));
        said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("nouveau"), std::string::npos) << said;
        EXPECT_EQ(bytesOf(file), before) << "a file that may hold players is never overwritten";
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
        std::filesystem::remove(file);
    }
}

TEST(BadDataFiles, FlatOrUpsideDownVoiceRangesStillGiveRealPoints)
{
    auto players = XmlLoader::loadAs<UserProfileList>(fixtures + "userData-flat-voice.tid");
    ASSERT_NE(players, nullptr);
    ASSERT_EQ(players->size(), 4u) << "the last one spans the whole int range";
    for (const UserProfile& p : *players) {
        SCOPED_TRACE(p.name);
        VoiceReading reading(p.lowest, p.highest, p.loudest);
        for (int bin : {0, 40, 60, 200, 8191}) {
            for (float loudness : {0.0f, 0.05f, 0.4f, 3.0f}) {
                const VoicePoint point = reading.normalise(bin, loudness, 100, 1024, 768);
                EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) &&
                            std::isfinite(point.loudness))
                    << "bin " << bin << " loudness " << loudness;
                EXPECT_GE(point.x, 100) << "bin " << bin;
                EXPECT_LE(point.x, 100 + 1024) << "bin " << bin;
            }
        }
    }
}
