#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/FrameLog.h"
#include "unit/game/screens/PlayedLevel.h"

namespace {

class FrameLogTest : public PlayedLevelTest {
protected:
    FrameLogTest() : PlayedLevelTest("tests/fixtures/play/open_sea.tid") {}
    void TearDown() override
    {
        unlink(path.c_str());
        PlayedLevelTest::TearDown();
    }
    std::vector<std::string> lines() const
    {
        std::ifstream in(path);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
    std::string path = "frame-log-test-" + std::to_string(getpid()) + ".log";
};

// A reader outside the game sees the frame in the window's pixels: with the view zoomed out
// twice, world places are halved on screen; each line is there as soon as it is written.
TEST_F(FrameLogTest, AFrameSaysWhatIsOnScreenInTheWindowsPixels)
{
    FrameLog log(path.c_str());
    ASSERT_TRUE(log.isOn());
    boat->setPosition(Position(1024, 300));
    VoicePoint voice;
    voice.x = 1536;
    voice.y = 120;
    voice.loudness = 0.25f;
    voice.bin = 70;
    log.frame(*screen, false, voice, Rectangle(Position(512, 0), 2048, 1536));
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 1u);
    const std::string& line = written[0];
    for (const char* field : {"frame tick=", " input=1 bin=70 loud=0.2500 aim=512.0 aimh=120.0 wave=- ",
                              " boat=1024.0,300.0 boatscreen=256.0,150.0 view=512.0,0.0,2048.0,1536.0 ",
                              " running=0 score=0", " goal="})
        EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;
}

TEST_F(FrameLogTest, AFileThatCannotBeWrittenIsSaidAndTheLogStaysOff)
{
    std::ostringstream console;
    std::streambuf* old = std::cout.rdbuf(console.rdbuf());
    FrameLog log("/nonexistent-folder/frames.log");
    std::cout.rdbuf(old);
    EXPECT_FALSE(log.isOn());
    EXPECT_NE(console.str().find("/nonexistent-folder/frames.log cannot be written: No such file or directory"),
              std::string::npos)
        << console.str();
    FrameLog unset(nullptr);
    EXPECT_FALSE(unset.isOn());
}

} // namespace
