#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/GameState.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/SpawnEssenceTrigger.h"
#include "game/triggers/TidalWaitTrigger.h"
#include "game/triggers/TriggerCatalogue.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "game/world/Timer.h"
#include "support/GlContext.h"

namespace {

// Stands in for the play screen where a trigger only needs somewhere to register.
class Screen : public GameState {
public:
    void update() override {}
};

class CatalogueTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        Level::getInstance()->setPlayScreen(&screen);
    }
    void TearDown() override { Level::destroy(); }

    // A trigger of the catalogue, registered in the level under its id.
    TidalTrigger* add(const std::string& type, const std::string& id, const std::string& next = "",
                      TriggerProperties properties = {})
    {
        std::string typeName;
        TidalTrigger* trigger = createTrigger(type, typeName);
        trigger->setType(typeName);
        trigger->setId(id);
        trigger->setNextTriggerId(next);
        trigger->setProperties(properties);
        Level::getInstance()->getTriggers().push_back(trigger);
        Level::getInstance()->getTriggersById()[id] = trigger;
        return trigger;
    }
    // The successor of the triggers under test: a plain relay that records its firing.
    TidalTrigger* successor() { return add("TidalTrigger", "next"); }

    Screen screen;
};

} // namespace

TEST_F(CatalogueTest, BuildsEveryTypeWithItsNameAndActivity)
{
    struct Case { const char* type; const char* className; bool activity; const char* stored; };
    const Case cases[] = {
        {"TidalTrigger", "TidalTrigger", false, "TidalTrigger"},
        {"ChainTrigger", "ChainTrigger", true, "ChainTrigger"},
        {"EndLevelTrigger", "EndLevelTrigger", true, "EndLevelTrigger"},
        {"GotEssenceTrigger", "GotEssenceTrigger", true, "GotEssenceTrigger"},
        {"PointsTrigger", "PointsTrigger", true, "PointsTrigger"},
        {"ScoreTrigger", "ScoreTrigger", true, "ScoreTrigger"},
        {"SoundTrigger", "TidalTrigger", false, "SoundTrigger"},
        {"SpawnEssenceTrigger", "SpawnEssenceTrigger", true, "SpawnEssenceTrigger"},
        {"StartTimerTrigger", "StartTimerTrigger", true, "StartTimerTrigger"},
        {"SwitchInputTrigger", "SwitchInputTrigger", true, "SwitchInputTrigger"},
        {"SwitchTriggerActivityTrigger", "SwitchTriggerActivityTrigger", true, "SwitchTriggerActivityTrigger"},
        {"TextHideTrigger", "TextHideTrigger", true, "TextHideTrigger"},
        {"TimerTrigger", "TimerTrigger", true, "TimerTrigger"},
        {"TidalTextTrigger", "TidalTextTrigger", false, "TidalTextTrigger"},
        {"TidalWaitTrigger", "TidalWaitTrigger", false, "TidalWaitTrigger"},
        {"WaveDetectTrigger", "WaveDetectTrigger", true, "WaveDetectTrigger"},
        {"WaveSustainTrigger", "WaveSustainTrigger", true, "WaveSustainTrigger"},
        {"tidalTextTrigger", "TidalTrigger", false, "TidalTrigger"},
        {"", "TidalTrigger", false, "TidalTrigger"},
    };
    for (const Case& c : cases) {
        std::string stored;
        std::unique_ptr<TidalTrigger> t(createTrigger(c.type, stored));
        EXPECT_EQ(t->getClassName(), c.className) << c.type;
        EXPECT_EQ(t->getActivity(), c.activity) << c.type;
        EXPECT_EQ(stored, c.stored) << c.type;
    }
}

TEST_F(CatalogueTest, ScoreWatchFiresOnceWhenTheTotalIsReached)
{
    TidalTrigger* next = successor();
    TidalTrigger* watch = add("ScoreTrigger", "watch", "next", {{"threshold", "500"}});
    watch->fire();
    EXPECT_EQ(screen.getObjects().size(), 1u) << "a watcher registers for every frame";
    Score* score = Level::getInstance()->getScore();
    score->add(499);
    watch->update(0);
    EXPECT_FALSE(next->isTriggered());
    score->add(1);
    watch->update(0);
    EXPECT_TRUE(next->isTriggered());
    EXPECT_FALSE(watch->getActivity());
}

TEST_F(CatalogueTest, PointsWatchComparesWithTheScoreAtConstruction)
{
    TidalTrigger* next = successor();
    TidalTrigger* watch = add("PointsTrigger", "watch", "next", {{"threshold", "100"}});
    Level::getInstance()->getScore()->add(300);
    watch->fire();
    watch->update(0);
    EXPECT_TRUE(next->isTriggered()) << "300 won since the trigger was made";
}

TEST_F(CatalogueTest, TimerWatchFiresWhenLittleTimeIsLeft)
{
    TidalTrigger* next = successor();
    TidalTrigger* watch = add("TimerTrigger", "watch", "next", {{"threshold", "10000"}});
    Timer* timer = Level::getInstance()->getTimer();
    timer->setDuration(10001);
    watch->fire();
    watch->update(0);
    EXPECT_FALSE(next->isTriggered());
    timer->setDuration(10000);
    watch->update(0);
    EXPECT_TRUE(next->isTriggered());
}

TEST_F(CatalogueTest, WatchWithoutSuccessorNeverEnds)
{
    TidalTrigger* watch = add("ScoreTrigger", "watch", "", {});
    watch->fire();
    watch->update(0);
    EXPECT_TRUE(watch->getActivity());
}

TEST_F(CatalogueTest, WaitFiresStrictlyAfterItsTime)
{
    TidalTrigger* next = successor();
    auto* wait = static_cast<TidalWaitTrigger*>(add("TidalWaitTrigger", "wait", "next", {{"timeToWait", "2000"}}));
    const uint32_t before = SDL_GetTicks();
    wait->fire();
    const uint32_t after = SDL_GetTicks();
    wait->update(before + 2000);
    EXPECT_FALSE(next->isTriggered());
    wait->update(after + 2001);
    EXPECT_TRUE(next->isTriggered());
}

TEST_F(CatalogueTest, SwitchesAnotherTriggersActivity)
{
    TidalTrigger* target = add("TidalTrigger", "target");
    struct Case { const char* value; bool before; bool after; };
    for (const Case& c : {Case{"", false, true}, Case{"", true, false}, Case{"true", false, true},
                          Case{"yes", true, false}}) {
        target->setActivity(c.before);
        TidalTrigger* sw = add("SwitchTriggerActivityTrigger", "switch", "",
                               {{"trigger", "target"}, {"value", c.value}, {"multiTrigger", "true"}});
        sw->fire();
        EXPECT_EQ(target->getActivity(), c.after) << "value '" << c.value << "'";
    }
    TidalTrigger* lost = add("SwitchTriggerActivityTrigger", "lost", "", {{"trigger", "nobody"}});
    lost->fire();
    EXPECT_TRUE(lost->isTriggered()) << "a missing target is skipped quietly";
}

TEST_F(CatalogueTest, SpawnsAnEssenceWhereTold)
{
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        auto* spawn = static_cast<SpawnEssenceTrigger*>(
            add("SpawnEssenceTrigger", "spawn", "", {{"type", "fire"}, {"xPos", "100"}, {"multiTrigger", "true"}}));
        spawn->fire();
        seen.insert(spawn->getEssenceType());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 4})) << "an unknown type is any of the three, at random";
    auto& actors = Level::getInstance()->getActors();
    ASSERT_EQ(actors.size(), 40u);
    EXPECT_EQ(actors.back()->getClassName(), "Essence");
    EXPECT_FLOAT_EQ(actors.back()->getPosition()->x, 100);
    EXPECT_FLOAT_EQ(actors.back()->getPosition()->y, 0);
    TidalTrigger* water = add("SpawnEssenceTrigger", "water", "", {{"type", "water"}});
    water->fire();
    EXPECT_EQ(static_cast<SpawnEssenceTrigger*>(water)->getEssenceType(), 2);
}

TEST_F(CatalogueTest, EndLevelEndsWithBravoByDefault)
{
    PlayScreen play("./res/lvl/none.tid", nullptr);
    Level::getInstance()->setPlayScreen(&play);
    TidalTrigger* end = add("EndLevelTrigger", "end");
    end->fire();
    EXPECT_TRUE(play.isEnded());
    EXPECT_EQ(end->getProperty("message"), "Bravo!");
    EXPECT_FALSE(end->isTriggered()) << "every firing ends the level again";
    Level::getInstance()->setPlayScreen(&screen);
}

TEST_F(CatalogueTest, SwitchInputTogglesOrSetsTheVoice)
{
    PlayScreen play("./res/lvl/none.tid", nullptr);
    Level::getInstance()->setPlayScreen(&play);
    TidalTrigger* toggle = add("SwitchInputTrigger", "toggle", "", {{"multiTrigger", "true"}});
    toggle->fire();
    EXPECT_FALSE(play.isVoiceInputOn());
    toggle->fire();
    EXPECT_TRUE(play.isVoiceInputOn()) << "toggled twice, as it was";
    add("SwitchInputTrigger", "off", "", {{"value", "no"}})->fire();
    EXPECT_FALSE(play.isVoiceInputOn());
    add("SwitchInputTrigger", "on", "", {{"value", "true"}})->fire();
    EXPECT_TRUE(play.isVoiceInputOn());
    Level::getInstance()->setPlayScreen(&screen);
}
