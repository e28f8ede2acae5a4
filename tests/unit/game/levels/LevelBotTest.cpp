// How hard each level is, measured: three bot players of rising skill sing every level
// through the microphone, and each level must be finished by the players it is meant for.
// The first two levels of the campaign are for anyone, the last only for the strongest; the
// middle bot must finish every other level with time to spare. Each run adds a row to
// artifacts/bots-<level>.txt beside the test program (`make level-table` prints them all).
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "LevelBot.h"
#include "support/GlContext.h"

namespace {

// Who a level is for: the weakest bot that must finish it, and whether weaker ones must fail.
struct LevelCase {
    const char* level;
    int weakest;       // index into bots
    bool onlyThem;     // the bots below `weakest` must not finish it
};

constexpr std::array<Skill, 3> bots = {skills::novice, skills::sailor, skills::captain};
constexpr int novice = 0, sailor = 1, captain = 2;
// Long enough for any level's pages and countdown: the levels end themselves at time-out.
constexpr int runLimitMs = 300000;
// A new player's first lesson, pages included.
constexpr int tutorialLimitMs = 180000;
// What the middle bot must have left on a countdown, as a share of it.
constexpr double sailorMargin = 0.15;

struct Result {
    bool finished;
    int playedMs;
    int timeLeftMs;
    int timerMs;
    int score;
};

class LevelBotTest : public GlContextTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    static void SetUpTestSuite()
    {
        setenv("LP_NUM_THREADS", "2", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    Result play(const std::string& level, int bot)
    {
        LevelRun run("./res/lvl/" + level + ".tid", runLimitMs, VoicePath::Microphone);
        LevelBot player(bots[bot], 17u + static_cast<unsigned>(bot));
        const bool finished = run.play(player, [&](const std::string& moment) {
            savePng("bot-" + level + "-" + bots[bot].name + "-" + moment);
        });
        return {finished, run.getPlayedMs(), run.getTimeLeftMs(), run.getTimerMs(), run.getScore()};
    }

    static void addRow(FILE* table, const std::string& level, int bot, const Result& r)
    {
        char left[32] = "-";
        if (r.timeLeftMs >= 0)
            std::snprintf(left, sizeof left, "%.0f", r.timeLeftMs / 1000.0);
        std::fprintf(table, "| %-12s | %-8s | %-3s | %5.0f | %5s | %6d |\n", level.c_str(), bots[bot].name,
                     r.finished ? "yes" : "no", r.playedMs / 1000.0, left, r.score);
    }
};

TEST_P(LevelBotTest, IsFinishedByThePlayersItIsFor)
{
    const LevelCase& c = GetParam();
    const std::string path = artifactFolder() + "/bots-" + c.level + ".txt";
    FILE* table = std::fopen(path.c_str(), "w");
    ASSERT_NE(table, nullptr) << path;
    for (int bot = novice; bot <= captain; ++bot) {
        const Result r = play(c.level, bot);
        addRow(table, c.level, bot, r);
        std::fflush(table);
        if (bot >= c.weakest) {
            EXPECT_TRUE(r.finished) << c.level << " is not finished by the " << bots[bot].name;
        } else if (c.onlyThem) {
            EXPECT_FALSE(r.finished) << c.level << " is finished by the " << bots[bot].name;
        }
        if (bot == sailor && bot >= c.weakest && r.finished && r.timerMs > 0) {
            EXPECT_GE(r.timeLeftMs, sailorMargin * r.timerMs) << "the sailor finishes " << c.level << " with no time to spare";
        }
        if (std::string(c.level) == "tuto" && bot == novice) {
            EXPECT_LE(r.playedMs, tutorialLimitMs) << "the tutorial takes a new player too long";
        }
    }
    std::fclose(table);
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelBotTest,
                         ::testing::Values(LevelCase{"tuto", novice, false}, LevelCase{"1-baie", novice, false},
                                           LevelCase{"2-recif", novice, false},
                                           LevelCase{"3-pirates", sailor, false},
                                           LevelCase{"4-tempete", sailor, false}, LevelCase{"5-courants", sailor, false},
                                           LevelCase{"6-lagon", sailor, false}, LevelCase{"7-abordage", sailor, false},
                                           LevelCase{"8-concert", captain, true}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             std::string name = info.param.level;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
