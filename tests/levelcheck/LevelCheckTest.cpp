#include <gtest/gtest.h>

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

}  // namespace

TEST(LevelCheck, NamesEachFaultOnItsLine)
{
    struct Case {
        int line;
        bool error;
        const char* fragment;
    };
    const Case cases[] = {
        {4, true, "\"height\" is \"8OO\", not a number"},
        {4, true, "\"timer\" is \"60.5\", not a whole number"},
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
    const std::vector<Finding> findings = LevelCheck::check(fixtures + "faults.tid");
    for (const Case& c : cases)
        EXPECT_TRUE(found(findings, c.line, c.error, c.fragment))
            << "line " << c.line << ": " << c.fragment << "\nfound:\n" << listed(findings);
    EXPECT_EQ(findings.size(), std::size(cases)) << listed(findings);
    EXPECT_TRUE(LevelCheck::hasErrors(findings));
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
