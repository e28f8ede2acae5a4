// Every shipped level is played to its end by a scripted singer on the real play screen.
// The singer sees what a player sees (the boat, the essences, the open page) and sings
// through the play screen's forced readings, which are a voice of a given pitch and
// loudness; it turns pages with a key. Pictures of each level at its start and in mid-play
// are saved beside the test program. LEVEL_TRACE=1 prints what the singer does twice a
// second, for tuning a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "LevelBot.h"
#include "LevelRun.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Essence.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "support/GlContext.h"

namespace {

using namespace sight;

// The tutorial: turn the pages, sing where the god asks, then gather the essences he makes.
struct TutorialSinger {
    Voice operator()(LevelRun& run)
    {
        Voice voice;
        if (answerScript(reader, helm, voice))
            return voice;
        const float bx = boatPosition().x;
        if (Essence* essence = nearest(floatingEssences(), bx)) {
            run.markMidPlay();
            return helm.steer(essence->getPosition()->x);
        }
        float goal = bx;
        if (nearestGoal(bx, goal) && stillObstacleAhead(bx, goal))
            return helm.steer(goal, Helm::bigWave, Helm::closeBehind);
        return helm.steer(goal);
    }
    Reader reader;
    Helm helm;
};

// A voyage: the essences on the way, in order, then the goal at the far end.
struct VoyageSinger {
    explicit VoyageSinger(float goal) : goal(goal) {}
    Voice operator()(LevelRun& run)
    {
        Voice voice;
        if (reader.turnPage(voice))
            return voice;
        const float bx = boatPosition().x;
        if (bx > goal / 2)
            run.markMidPlay();
        float target = goal;
        for (Essence* e : floatingEssences())
            if (e->getPosition()->x > bx - 150 && e->getPosition()->x < target)
                target = e->getPosition()->x;
        if (stillObstacleAhead(bx, target))
            return helm.steer(target, Helm::bigWave, Helm::closeBehind);
        return helm.steer(target);
    }
    float goal;
    Reader reader;
    Helm helm;
};

// The storm: earth, water, air in turn, for combos that change element every time.
struct ComboSinger {
    // Where earth, water and air come back.
    explicit ComboSinger(std::array<float, 3> spots) : spots(spots) {}
    Voice operator()(LevelRun& run)
    {
        Voice voice;
        if (reader.turnPage(voice))
            return voice;
        if (Level::getInstance()->getScore()->getValue() > 0)
            run.markMidPlay();
        Essence* wanted = nearest(floatingEssences(elements[next]), boatPosition().x);
        if (chased && !wanted)
            next = (next + 1) % 3;
        chased = wanted;
        return helm.steer(wanted ? wanted->getPosition()->x : spots[next]);
    }
    static constexpr int elements[3] = {1, 2, 4};
    std::array<float, 3> spots;
    int next = 0;
    const Essence* chased = nullptr;
    Reader reader;
    Helm helm;
};

class LevelCompletion : public GlContextTest {
protected:
    static void SetUpTestSuite()
    {
        // The frames are small: two drawing threads are plenty, and the machine is shared.
        setenv("LP_NUM_THREADS", "2", 0);
        // Key presses travel through SDL's event queue, which the video subsystem runs.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    void expectFinished(const std::string& name, int timeLimitMs, const Singer& singer)
    {
        LevelRun run("./res/lvl/" + name + ".tid", timeLimitMs);
        const bool finished = run.play(singer, [&](const std::string& moment) { savePng("level-" + name + "-" + moment); });
        EXPECT_TRUE(finished) << name << " was not finished within " << timeLimitMs / 1000 << " s";
        std::printf("%s: over after %d frames (%.0f s), score %d\n", name.c_str(), run.getFrame(),
                    run.getFrame() * framePeriod / 1000.0, run.getScore());
    }
};

}  // namespace

TEST_F(LevelCompletion, Tutorial)
{
    expectFinished("tuto", 240000, TutorialSinger());
}

TEST_F(LevelCompletion, CalmBay)
{
    expectFinished("1-baie", 180000, LevelBot(skills::flawless, voices::exact, 1));
}

TEST_F(LevelCompletion, Reef)
{
    expectFinished("2-recif", 210000, VoyageSinger(5030));
}

TEST_F(LevelCompletion, Pirates)
{
    expectFinished("3-pirates", 200000, VoyageSinger(4940));
}

TEST_F(LevelCompletion, StormComboChallenge)
{
    expectFinished("4-tempete", 180000, ComboSinger({420, 1024, 1640}));
}

TEST_F(LevelCompletion, OpenSeaPasses)
{
    expectFinished("5-courants", 190000, LevelBot(skills::flawless, voices::exact, 1));
}

TEST_F(LevelCompletion, LagoonOfIslets)
{
    expectFinished("6-lagon", 200000, VoyageSinger(4630));
}

TEST_F(LevelCompletion, BoardingAtSunset)
{
    expectFinished("7-abordage", 180000, VoyageSinger(5430));
}

// The finale is for the best singers with an ordinary voice, whose softest waves are larger
// than the exact voice's: the same rules without faults, with that voice.
TEST_F(LevelCompletion, StormBellsFinale)
{
    expectFinished("8-concert", 110000, LevelBot(skills::flawless, voices::ordinary, 1));
}
