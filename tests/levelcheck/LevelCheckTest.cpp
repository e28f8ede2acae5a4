#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LevelCheck.h"

namespace {

const std::string fixtures = "tests/fixtures/levelcheck/";

bool found(const std::vector<Finding>& findings, int line, bool error, const std::string& fragment)
{
    for (const Finding& f : findings)
        if (f.line == line && f.error == error && f.message.find(fragment) != std::string::npos)
            return true;
    return false;
}

std::string listed(const std::vector<Finding>& findings)
{
    std::string all;
    for (const Finding& f : findings)
        all += LevelCheck::describe("faults.tid", f) + "\n";
    return all;
}

struct Expected {
    int line;
    bool error;
    const char* fragment;
};

// The file's findings are exactly those expected; gives them back for further checks.
std::vector<Finding> expectExactly(const std::string& file, const std::vector<Expected>& cases)
{
    const std::vector<Finding> findings = LevelCheck::check(file);
    for (const Expected& c : cases)
        EXPECT_TRUE(found(findings, c.line, c.error, c.fragment))
            << "line " << c.line << ": " << c.fragment << "\nfound:\n" << listed(findings);
    EXPECT_EQ(findings.size(), cases.size()) << listed(findings);
    return findings;
}

}  // namespace

TEST(LevelCheck, NamesEachFaultOnItsLine)
{
    const std::vector<Expected> cases = {
        {4, true, "\"height\" is \"8OO\", not a number"},
        {4, true, "\"timer\" is \"60.5\", not a whole number"},
        {4, true, "no EndLevelTrigger: nothing can end this level"},
        {6, true, "\"x\" is \"1O\", not a number"},
        {7, true, "\"tests/fixtures/levelcheck/missing.png\" does not exist"},
        {10, true, "bitmap \"pebbel\", which no \"resources\" before it declares"},
        {11, true, "bitmap \"strip\""},
        {11, true, "needs an \"fps\" above 0"},
        // The second table replaced the first, which declared "pebble".
        {17, true, "bitmap \"pebble\", which no \"resources\" before it declares"},
        {20, true, "unknown essence type \"fire\""},
        {21, false, "pirate without a \"floatMovement\""},
        {22, false, "obstacle with fewer than three points"},
        {23, false, "floatMovement without \"volume\", \"floatDepth\", \"maxDepth\", \"maxAngle\""},
        {26, true, "unknown trigger type \"TidalTextTriger\""},
        {27, true, "fires \"nowhere\", which names no trigger"},
        {28, true, "fires \"ghost\", which names no trigger"},
        {32, true, "has 2 points: a zone needs at least three"},
        {35, true, "automatic trigger without an id"},
        {36, true, "triggers \"ring\", \"ringBack\" fire each other in a circle"},
        {40, true, "triggers \"self\" fire each other in a circle"},
        {42, true, "property \"timeToWait\" is \"soon\", not a whole number"},
        {45, true, "the sound file \"tests/fixtures/levelcheck/missing.wav\" does not exist"},
        {47, true, "switches \"phantom\", which names no trigger"},
        {50, false, "has no type"},
    };
    EXPECT_TRUE(LevelCheck::hasErrors(expectExactly(fixtures + "faults.tid", cases)));
}

TEST(LevelCheck, NamesWhatTheGameWouldRefuseOrNeverEnd)
{
    expectExactly(fixtures + "unplayable.tid", {
        {4, true, "the level has no width: the boat is held at its left edge"},
        {6, true, "\"tests/fixtures/levelcheck\" is a folder"},
        {7, true, "\"/dev/null\" is not a regular file"},
        {8, true, "\"tests/fixtures/levelcheck/tick.wav\" is not an image the game can read"},
        {18, false, "trigger \"end\" would end the level, but nothing fires it"},
        {20, true, "the sound file \"tests/fixtures/levelcheck\" is a folder"},
        {23, true, "the sound file \"/dev/null\" is not a regular file"},
    });
}

TEST(LevelCheck, ReportsWidthsTheGameRefusesOrCannotFollow)
{
    struct Case {
        const char* width;  // null: no "width" attribute
        bool error;
        const char* fragment;  // null: nothing to say
    };
    const Case cases[] = {
        {nullptr, true, "the level has no width"},
        {"0", true, "the level has no width"},
        {"-300", true, "the level has no width"},
        {"800", false, "the level is 800 pixels wide, narrower than the 1024-pixel screen"},
        {"1024", false, nullptr},
        {"1000000", false, nullptr},
        {"2000000", true, "a width of 2000000 is more than the game takes (1000000)"},
        {"1e30", true, "a width of 1e30 is more than the game takes"},
    };
    const std::string file = testing::TempDir() + "levelcheck-width.tid";
    for (const Case& c : cases) {
        const std::string width = c.width ? std::string(" width=\"") + c.width + "\"" : "";
        std::ofstream(file) << "<tides>\n<level" << width << " height=\"800\">\n<triggers>\n"
                            << "<trigger type=\"EndLevelTrigger\" id=\"end\" autoTrigger=\"true\"/>\n"
                            << "</triggers></level></tides>\n";
        SCOPED_TRACE(c.width ? c.width : "no width");
        expectExactly(file, c.fragment ? std::vector<Expected>{{2, c.error, c.fragment}} : std::vector<Expected>{});
    }
    std::remove(file.c_str());
}

TEST(LevelCheck, PassesACleanLevelWithAWaitingLoop)
{
    const std::vector<Finding> findings = LevelCheck::check(fixtures + "clean.tid");
    EXPECT_TRUE(findings.empty()) << listed(findings);
    EXPECT_FALSE(LevelCheck::hasErrors(findings));
}

TEST(LevelCheck, ReportsFilesThatCannotBeRead)
{
    struct Case {
        const char* file;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"broken.tid", 5, "does not parse"},
        {"absent.tid", 0, "cannot be opened"},
        {"pebble.png", 1, "does not parse"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = LevelCheck::check(fixtures + c.file);
        ASSERT_EQ(findings.size(), 1u) << c.file << "\n" << listed(findings);
        EXPECT_EQ(findings[0].line, c.line) << c.file;
        EXPECT_TRUE(findings[0].error);
        EXPECT_NE(findings[0].message.find(c.fragment), std::string::npos) << findings[0].message;
    }
}

TEST(LevelCheck, DescribesFindingsLikeACompiler)
{
    EXPECT_EQ(LevelCheck::describe("a.tid", {12, true, "oops"}), "a.tid:12: error: oops");
    EXPECT_EQ(LevelCheck::describe("a.tid", {0, false, "hm"}), "a.tid: warning: hm");
}
