// How hard each level is, measured: bot players of rising skill and of every loudness sing
// every level through the microphone, and each level must be finished by the players it is
// meant for. The first two levels of the campaign and the tutorial are for anyone with an
// ordinary voice, the last only for the strongest; the middle bot must finish every other
// level with time to spare, however loud or quiet it sings; and shouting at full loudness
// with a rough aim must never beat a good singer. The test plays the players these rules
// name; with LEVEL_TABLE=full (`make level-table`) every skill sings with every voice. Each
// run adds a row to artifacts/bots-<level>.txt beside the test program.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LevelBot.h"
#include "support/GlContext.h"

namespace {

// Who a level is for.
struct LevelCase {
    const char* level;
    bool forAnyone;  // finished by the novice with an ordinary voice
    bool finale;     // finished only by the captain
};

struct Player {
    Skill skill;
    VoiceLoudness voice;
};

constexpr std::array<Skill, 3> skillsInOrder = {skills::novice, skills::sailor, skills::captain};
constexpr std::array<VoiceLoudness, 3> voicesInOrder = {voices::quiet, voices::ordinary, voices::loud};
constexpr Player shouter{skills::shouter, voices::full};
// Long enough for any level's pages and countdown: the levels end themselves at time-out.
constexpr int runLimitMs = 300000;
// A new player's first lesson, pages included.
constexpr int tutorialLimitMs = 180000;
// What the middle bot must have left on a countdown, as a share of it.
constexpr double sailorMargin = 0.15;

struct Result {
    Player player;
    bool finished;
    int playedMs;
    int timeLeftMs;
    int timerMs;
    int score;
};

// Each player sings with a chance of its own, the same in the test and in the whole table.
unsigned seedFor(const Player& p)
{
    unsigned seed = 17;
    for (const char* name : {p.skill.name, p.voice.name})
        for (; *name; ++name)
            seed = seed * 31 + static_cast<unsigned char>(*name);
    return seed;
}

bool same(const Skill& a, const Skill& b)
{
    return std::strcmp(a.name, b.name) == 0;
}

bool same(const VoiceLoudness& a, const VoiceLoudness& b)
{
    return std::strcmp(a.name, b.name) == 0;
}

std::vector<Player> wholeTable()
{
    std::vector<Player> players;
    for (const Skill& skill : skillsInOrder)
        for (const VoiceLoudness& voice : voicesInOrder)
            players.push_back({skill, voice});
    players.push_back(shouter);
    return players;
}

// The players whose results the rules below read. LEVEL_TABLE=full asks for the whole table,
// LEVEL_TABLE=skill/voice (for example sailor/loud, or a list: sailor/loud,shouter/full) for
// those players only, to tune a level.
std::vector<Player> playersFor(const LevelCase& c)
{
    const char* table = std::getenv("LEVEL_TABLE");
    if (table && !*table)
        table = nullptr;
    if (table && std::string(table) == "full")
        return wholeTable();
    std::vector<Player> players;
    if (table) {
        const std::string asked = std::string(",") + table + ",";
        for (const Player& p : wholeTable())
            if (asked.find("," + std::string(p.skill.name) + "/" + p.voice.name + ",") != std::string::npos)
                players.push_back(p);
        return players;
    }
    if (c.forAnyone)
        players.push_back({skills::novice, voices::ordinary});
    if (c.finale) {
        players.push_back({skills::sailor, voices::ordinary});
    } else {
        for (const VoiceLoudness& voice : voicesInOrder)
            players.push_back({skills::sailor, voice});
    }
    players.push_back({skills::captain, voices::ordinary});
    players.push_back(shouter);
    return players;
}

class LevelBotTest : public GlContextTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    static void SetUpTestSuite()
    {
        setenv("LP_NUM_THREADS", "2", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    Result play(const std::string& level, const Player& player, unsigned seed)
    {
        LevelRun run("./res/lvl/" + level + ".tid", runLimitMs, VoicePath::Microphone, player.voice.loudest);
        LevelBot bot(player.skill, player.voice, seed);
        const bool finished = run.play(bot, [&](const std::string& moment) {
            savePng("bot-" + level + "-" + player.skill.name + "-" + player.voice.name + "-" + moment);
        });
        return {player, finished, run.getPlayedMs(), run.getTimeLeftMs(), run.getTimerMs(), run.getScore()};
    }

    static void addRow(FILE* table, const std::string& level, const Result& r)
    {
        char left[32] = "-";
        if (r.timeLeftMs >= 0)
            std::snprintf(left, sizeof left, "%.0f", r.timeLeftMs / 1000.0);
        std::fprintf(table, "| %-12s | %-8s | %-8s | %-3s | %5.0f | %5s | %6d |\n", level.c_str(), r.player.skill.name,
                     r.player.voice.name, r.finished ? "yes" : "no", r.playedMs / 1000.0, left, r.score);
    }

    static void check(const LevelCase& c, const Result& r)
    {
        const Skill& skill = r.player.skill;
        const std::string who = std::string(skill.name) + " with a " + r.player.voice.name + " voice";
        const bool ordinary = same(r.player.voice, voices::ordinary);
        const bool mustFinish = (c.forAnyone && ordinary) ||
                                (!c.finale && !same(skill, skills::novice)) ||
                                (same(skill, skills::captain) && ordinary);
        if (mustFinish && !same(skill, skills::shouter)) {
            EXPECT_TRUE(r.finished) << c.level << " is not finished by the " << who;
        }
        if (c.finale && !same(skill, skills::captain) && !same(skill, skills::shouter)) {
            EXPECT_FALSE(r.finished) << c.level << " is finished by the " << who;
        }
        if (same(skill, skills::sailor) && !c.finale && r.finished && r.timerMs > 0) {
            EXPECT_GE(r.timeLeftMs, sailorMargin * r.timerMs)
                << "the " << who << " finishes " << c.level << " with no time to spare";
        }
        if (std::string(c.level) == "tuto" && same(skill, skills::novice) && ordinary) {
            EXPECT_LE(r.playedMs, tutorialLimitMs) << "the tutorial takes a new player too long";
        }
    }

    // Shouting is no shortcut: the shouter is never done before the captain singing well.
    static void checkShouter(const LevelCase& c, const std::vector<Result>& results)
    {
        const Result* captain = nullptr;
        const Result* loudest = nullptr;
        for (const Result& r : results) {
            if (same(r.player.skill, skills::captain) && same(r.player.voice, voices::ordinary))
                captain = &r;
            if (same(r.player.skill, skills::shouter))
                loudest = &r;
        }
        if (captain && loudest && loudest->finished && captain->finished) {
            EXPECT_GE(loudest->playedMs, captain->playedMs) << "shouting finishes " << c.level << " before the captain";
        }
    }
};

TEST_P(LevelBotTest, IsFinishedByThePlayersItIsFor)
{
    const LevelCase& c = GetParam();
    const std::string path = artifactFolder() + "/bots-" + c.level + ".txt";
    FILE* table = std::fopen(path.c_str(), "w");
    ASSERT_NE(table, nullptr) << path;
    std::vector<Result> results;
    for (const Player& player : playersFor(c)) {
        results.push_back(play(c.level, player, seedFor(player)));
        addRow(table, c.level, results.back());
        std::fflush(table);
        check(c, results.back());
    }
    std::fclose(table);
    checkShouter(c, results);
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelBotTest,
                         ::testing::Values(LevelCase{"tuto", true, false}, LevelCase{"1-baie", true, false},
                                           LevelCase{"2-recif", true, false}, LevelCase{"3-pirates", false, false},
                                           LevelCase{"4-tempete", false, false}, LevelCase{"5-courants", false, false},
                                           LevelCase{"6-lagon", false, false}, LevelCase{"7-abordage", false, false},
                                           LevelCase{"8-concert", false, true}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             std::string name = info.param.level;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
