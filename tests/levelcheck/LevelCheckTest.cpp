/*
 * Runs LevelCheck over level files and compares its findings with tables of line, severity and
 * message fragment. Part of the levels are fixtures whose paths are relative, so the program has
 * to start in the folder that holds "tests"; the others are written at test time into gtest's
 * temporary folder. Most table tests go through expectExactly, which looks for each expected
 * finding and then compares the counts, so a surplus finding fails a test just as a missing one
 * does.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "LevelCheck.h"

namespace {

// Ends in a slash because file names are appended to it directly.
const std::string fixtures = "tests/fixtures/levelcheck/";

// Line and severity must be equal, but the message only has to contain the fragment, so the
// wording around it may change without breaking a test.
bool found(const std::vector<Finding>& findings, int line, bool error, const std::string& fragment)
{
    for (const Finding& f : findings)
        if (f.line == line && f.error == error && f.message.find(fragment) != std::string::npos)
            return true;
    return false;
}

// The text shown when a check fails, one finding per line. The file name in it is fixed, whichever
// file was checked.
std::string listed(const std::vector<Finding>& findings)
{
    std::string all;
    for (const Finding& f : findings)
        all += LevelCheck::describe("faults.tid", f) + "\n";
    return all;
}

std::string repeated(const std::string& piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

// A level made at test time around `inside`, in the temporary folder.
std::string writeLevel(const std::string& name, const std::string& inside, const std::string& dtd = "")
{
    const std::string path = testing::TempDir() + "levelcheck-" + name;
    // The stream is a temporary, destroyed at the end of this statement: the file is flushed and
    // closed before its path is handed to the checker. A file of the same name from an earlier run
    // is overwritten.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" << dtd
                        << "<tides><level name=\"Limites\" width=\"2048\" height=\"768\" timer=\"60000\">" << inside
                        << "</level></tides>\n";
    return path;
}

// `count` triggers, each firing the next one of its kind.
std::string chainOf(int count, const std::string& type, bool throughNext)
{
    // Builds t0, t1, ... up to `count` - 1. The link is either a "next" property inside the
    // trigger or a nextTriggerId attribute on it, as `throughNext` chooses.
    std::string triggers = "<triggers>";
    for (int i = 0; i < count; ++i) {
        // The last trigger gets no successor, so the chain stops instead of naming a missing
        // trigger. With a count of 3, t0 fires t1, t1 fires t2, and t2 fires nothing.
        const std::string next = i + 1 < count ? "t" + std::to_string(i + 1) : "";
        // Only t0 is automatic; the others can start only through the link before them.
        triggers += "<trigger type=\"" + type + "\" id=\"t" + std::to_string(i) + "\"" +
                    (throughNext || next.empty() ? "" : " nextTriggerId=\"" + next + "\"") +
                    (i == 0 ? " autoTrigger=\"true\"" : "") + ">" +
                    (throughNext && !next.empty() ? "<property name=\"next\" value=\"" + next + "\"/>" : "") +
                    "</trigger>";
    }
    // The automatic end trigger keeps the level finishable, so that the checker has no missing or
    // unreachable end to report beside what the test is after.
    return triggers + "<trigger type=\"EndLevelTrigger\" id=\"end\" autoTrigger=\"true\"/></triggers>";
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
    // Order does not matter, as the whole list is searched for each entry. EXPECT rather than
    // ASSERT lets one run show all the missing findings.
    for (const Expected& c : cases)
        EXPECT_TRUE(found(findings, c.line, c.error, c.fragment))
            << "line " << c.line << ": " << c.fragment << "\nfound:\n" << listed(findings);
    // The loop alone would accept extra findings; comparing the counts rejects them.
    EXPECT_EQ(findings.size(), cases.size()) << listed(findings);
    return findings;
}

}  // namespace

TEST(LevelCheck, NamesEachFaultOnItsLine)
{
    // The numbers are lines of faults.tid: adding or removing a line there shifts the entries
    // after it.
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

// Paths that exist can still be unusable: the fixture names a folder, a device and a sound file
// where an image or a regular file is needed, and each has its own message.
TEST(LevelCheck, NamesWhatTheGameWouldRefuseOrNeverEnd)
{
    // An end trigger that exists but is never fired is a warning, whereas faults.tid, which has no
    // end trigger at all, gets an error.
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
    // Both limits are inclusive: 1024 equals the screen width and 1000000 equals the maximum, and
    // neither gives a finding. A missing, zero or negative width shares one message, and 1e30
    // checks that a huge number in exponent form is still compared with the maximum.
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
        // The leading space belongs to the attribute, so a null width leaves the tag without any
        // trace of it.
        const std::string width = c.width ? std::string(" width=\"") + c.width + "\"" : "";
        std::ofstream(file) << "<tides>\n<level" << width << " height=\"800\">\n<triggers>\n"
                            << "<trigger type=\"EndLevelTrigger\" id=\"end\" autoTrigger=\"true\"/>\n"
                            << "</triggers></level></tides>\n";
        // Failures are raised inside expectExactly, which knows only the file; the trace adds the
        // width being tried.
        SCOPED_TRACE(c.width ? c.width : "no width");
        // An empty table requires that there be no finding at all, not even a warning.
        expectExactly(file, c.fragment ? std::vector<Expected>{{2, c.error, c.fragment}} : std::vector<Expected>{});
    }
    std::remove(file.c_str());
}

TEST(LevelCheck, NamesGoalsThatCannotShowOrPointNowhere)
{
    // A target that cannot be resolved or has no zone is an error. A goal that would never show,
    // or is too long, is only a warning: 77 letters against a limit of 60.
    expectExactly(fixtures + "goals.tid", {
        {10, true, "goal points at \"pearl\", which names no actor and no trigger"},
        {13, true, "goal points at \"end\", a trigger without a zone"},
        {19, false, "trigger \"neverWaits\"'s goal never shows: a ChainTrigger without a zone"},
        {22, false, "trigger \"noAir\"'s goal asks for an essence that the level neither places nor spawns"},
        {28, false, "trigger \"targetOnly\" has a goalTarget but no goal"},
        {31, false, "trigger \"long\"'s goal has 77 letters: more than 60"},
    });
}

TEST(LevelCheck, PassesACleanLevelWithAWaitingLoop)
{
    // A clean level must give no warnings either, so the list itself is checked and not just
    // hasErrors.
    const std::vector<Finding> findings = LevelCheck::check(fixtures + "clean.tid");
    EXPECT_TRUE(findings.empty()) << listed(findings);
    EXPECT_FALSE(LevelCheck::hasErrors(findings));
    // One wait that starts itself again through a spawn, as the game plays it for a minute.
    EXPECT_FALSE(LevelCheck::hasErrors(LevelCheck::check("tests/fixtures/levels/single-wait-loop.tid")));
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
        // ASSERT, because the lines below read findings[0], which does not exist in an empty list.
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

// Files made to exhaust the checker: each gets one finding, the same limit the game keeps, and
// long chains without a circle pass.
TEST(LevelCheck, FilesPastTheGamesLimitsAreNamedAndLongChainsPass)
{
    const std::string pipe = testing::TempDir() + "levelcheck-pipe.tid";
    // mkfifo fails when the path already exists, so a pipe left by an earlier run has to go first.
    std::remove(pipe.c_str());
    // Opening a pipe for reading normally waits for a writer, and none ever comes here: a checker
    // that simply opened the file would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // 100 KB that expand to 900 million characters, within the count of expansions allowed.
    const std::string bomb = "<!DOCTYPE tides [<!ENTITY a0 \"" + std::string(100000, 'x') + "\"><!ENTITY a1 \"" +
                             repeated("&a0;", 100) + "\">]>\n";
    struct Case { std::string file; bool error; const char* fragment; };
    // In the bomb, a1 is 100 times the 100,000 letters of a0, or 10 million, and the sea height
    // uses it 90 times. The nesting limit is tried with known and unknown elements, both far past
    // 100. The 300 chained triggers make 299 links, past the 256 at which the game cuts them.
    const Case cases[] = {
        {pipe, true, "the file is not a regular file (a named pipe)"},
        {writeLevel("bomb.tid", "<sea height=\"" + repeated("&a1;", 90) + "\"/>", bomb), true, "reading it takes more than"},
        {writeLevel("objects.tid", "<background>" + repeated("<gameObject>", 20000) + repeated("</gameObject>", 20000) +
                                       "</background>"),
         true, "the game refuses the file: its elements nest deeper than 100"},
        {writeLevel("unknown.tid", repeated("<u>", 100000) + repeated("</u>", 100000)), true, "nest deeper than 100"},
        {writeLevel("nested-chains.tid", chainOf(300, "ChainTrigger", true)), true,
         "trigger \"t0\" sets off chains nested 299 deep through \"next\" properties: the game cuts them at 256"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = LevelCheck::check(c.file);
        // Exactly one finding, however far past the limit the file goes: 100,000 nested elements
        // must not give a message each.
        ASSERT_EQ(findings.size(), 1u) << c.file << "\n" << listed(findings);
        EXPECT_EQ(findings[0].error, c.error) << c.file;
        EXPECT_NE(findings[0].message.find(c.fragment), std::string::npos) << findings[0].message;
    }
    // These chains link through nextTriggerId, where the nesting limit of "next" properties does
    // not apply, so 100,000 of them must pass. Only errors are ruled out; warnings are tolerated.
    for (const char* type : {"TidalTrigger", "SpawnEssenceTrigger"}) {
        const std::vector<Finding> findings = LevelCheck::check(writeLevel("chain.tid", chainOf(100000, type, false)));
        EXPECT_FALSE(LevelCheck::hasErrors(findings)) << type << "\n" << listed(findings);
    }
}
