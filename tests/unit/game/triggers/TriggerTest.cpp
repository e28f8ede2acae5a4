#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GlContext.h"
#include "game/triggers/ChainTrigger.h"
#include "game/triggers/TidalTrigger.h"
#include "engine/motion/Collision.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"

namespace {

std::vector<std::string> fired;

// A plain trigger that writes its id into the log each time it executes.
class Logging : public TidalTrigger {
public:
    void execute() override { fired.push_back(getId()); }
};

class LoggingChain : public ChainTrigger {
public:
    void execute() override
    {
        fired.push_back(getId());
        ChainTrigger::execute();
    }
};

// Stands for the hero boat: triggers only look at the class name of what touches them.
class Boat : public GameObject {
public:
    std::string getClassName() const override { return "HeroBoat"; }
};

const Polygon square({{0, 0}, {100, 0}, {100, 100}, {0, 100}});

// The level the triggers live in makes textures, so a GL context is current.
class TriggerTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        fired.clear();
    }
    void TearDown() override { Level::destroy(); }

    template <class T = Logging>
    T* add(const std::string& id, const std::string& next = "", TriggerProperties properties = {})
    {
        auto* trigger = new T();
        trigger->setId(id);
        trigger->setNextTriggerId(next);
        trigger->setProperties(properties);
        Level* level = Level::getInstance();
        level->getTriggers().push_back(trigger);
        level->getTriggersById()[id] = trigger;
        return trigger;
    }

    void touch(TidalTrigger* trigger, GameObject& by)
    {
        trigger->onCollision(&by, Position(), Position(), Position(), Position());
    }
};

}  // namespace

TEST_F(TriggerTest, AZoneIsArmedByFiringAndSetOffByTheBoat)
{
    TidalTrigger* zone = add("zone", "after");
    add("after");
    zone->setZone(square);
    ASSERT_TRUE(zone->hasZone());
    Boat boat;
    GameObject stranger;

    touch(zone, boat);  // not armed yet
    zone->fire();
    EXPECT_TRUE(zone->getActivity());
    EXPECT_TRUE(fired.empty());

    touch(zone, stranger);
    EXPECT_TRUE(fired.empty());
    touch(zone, boat);
    EXPECT_EQ(fired, (std::vector<std::string>{"zone", "after"}));
    EXPECT_FALSE(zone->getActivity());
    EXPECT_TRUE(zone->isTriggered());

    // Spent: a contact does nothing; a firing arms the zone once more, and the next one
    // finds the trigger executed and drops the zone for good.
    touch(zone, boat);
    zone->fire();
    EXPECT_TRUE(zone->hasZone());
    zone->fire();
    EXPECT_FALSE(zone->hasZone());
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TriggerTest, TheHeroBoatsHullOverTheZoneSetsItOff)
{
    TidalTrigger* zone = add("zone", "after");
    add("after");
    zone->setZone(square);
    HeroBoat* boat = Level::getInstance()->getHeroBoat();
    boat->setPosition(Position(150, 50));  // its outline crosses the zone's right side
    zone->fire();
    Collision::clearCollisions();
    Collision::registerCollision(boat, zone, false, true);
    Collision::testCollisions();
    EXPECT_EQ(fired, (std::vector<std::string>{"zone", "after"}));
    Collision::clearCollisions();
}

TEST_F(TriggerTest, FewerThanThreePointsMakeNoZone)
{
    TidalTrigger* relay = add("relay", "after");
    add("after");
    relay->setZone(Polygon({{0, 0}, {10, 10}}));
    EXPECT_FALSE(relay->hasZone());
    EXPECT_EQ(relay->getGraphic(), nullptr);
    ASSERT_NE(relay->getShape(), nullptr);
    relay->fire();
    EXPECT_EQ(fired, (std::vector<std::string>{"relay", "after"}));
}

TEST_F(TriggerTest, OnlyTheExactWordTrueMakesAMultiTrigger)
{
    struct Case {
        const char* value;
        size_t executions;
    };
    for (const Case c : {Case{"true", 3}, Case{"TRUE", 1}, Case{"yes", 1}, Case{"", 1}}) {
        fired.clear();
        TidalTrigger* t = add(std::string("t") + c.value, "", {{"multiTrigger", c.value}});
        for (int i = 0; i < 3; ++i)
            t->fire();
        EXPECT_EQ(fired.size(), c.executions) << c.value;
        EXPECT_EQ(t->isMultiTrigger(), c.executions == 3);
    }
}

TEST_F(TriggerTest, AMissingSuccessorIsNamedOnTheConsole)
{
    TidalTrigger* t = add("lonely", "ghost");
    testing::internal::CaptureStdout();
    t->fire();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "le trigger portant l'ID ghost n'existe pas! (ducon!)\n");
    EXPECT_TRUE(t->isTriggered());
}

// A repeating trigger may fire every frame: its missing successors are named once each, and
// each trigger that asks for a missing one names it once.
TEST_F(TriggerTest, AMissingTriggerIsNamedOncePerTriggerThatAsksForIt)
{
    TidalTrigger* again = add("again", "ghost", {{"multiTrigger", "true"}});
    TidalTrigger* other = add("other", "ghost", {{"multiTrigger", "true"}});
    ChainTrigger* chain = add<ChainTrigger>(
        "chain", "", {{"multiTrigger", "true"}, {"next1", "ghost"}, {"next2", "nobody"}});
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) {
        again->fire();
        other->fire();
        chain->fire();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "le trigger portant l'ID ghost n'existe pas! (ducon!)\n"
              "le trigger portant l'ID ghost n'existe pas! (ducon!)\n"
              "le trigger portant l'ID ghost n'existe pas! (ducon!)\n"
              "le trigger portant l'ID nobody n'existe pas! (ducon!)\n");
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "again"), 5) << "it still runs every time";
}

TEST_F(TriggerTest, AChainFiresItsNextPropertiesInByteOrderThenItsSuccessor)
{
    for (const char* id : {"A", "B", "C", "D", "E", "F"})
        add(id);
    ChainTrigger* chain = add<ChainTrigger>(
        "chain", "C",
        {{"next2", "B"}, {"next1", "A"}, {"next10", "D"}, {"nex", "E"}, {"Next1", "F"}, {"next", "F"}});
    EXPECT_TRUE(chain->getActivity());
    EXPECT_EQ(chain->getClassName(), "ChainTrigger");
    testing::internal::CaptureStdout();
    chain->fire();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fired, (std::vector<std::string>{"F", "A", "D", "B", "C"}));
}

TEST_F(TriggerTest, AChainReportsEachMissingNext)
{
    ChainTrigger* chain = add<ChainTrigger>("chain", "", {{"next1", "nowhere"}});
    testing::internal::CaptureStdout();
    chain->fire();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "le trigger portant l'ID nowhere n'existe pas! (ducon!)\n");
}

TEST_F(TriggerTest, ASingleShotCycleEndsByItself)
{
    add("ping", "pong");
    add("pong", "ping");
    testing::internal::CaptureStdout();
    Level::getInstance()->getTriggersById()["ping"]->fire();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing was cut";
    EXPECT_EQ(fired, (std::vector<std::string>{"ping", "pong"}));
}

// Long chains are no loops: every trigger of a straight chain fires, however long, and a
// trigger reached twice without leading to itself fires twice.
TEST_F(TriggerTest, LongChainsAndJoiningBranchesRunToTheirEnd)
{
    for (int length : {300, 100000}) {
        SCOPED_TRACE(length);
        fired.clear();
        Level::destroy();
        for (int i = 0; i < length; ++i)
            add("t" + std::to_string(i), i + 1 < length ? "t" + std::to_string(i + 1) : "");
        testing::internal::CaptureStdout();
        Level::getInstance()->getTriggersById()["t0"]->fire();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(fired.size(), static_cast<size_t>(length));
        EXPECT_EQ(fired.back(), "t" + std::to_string(length - 1));
    }
    fired.clear();
    Level::destroy();
    add<LoggingChain>("fork", "tail", {{"next1", "branch"}, {"next2", "branch"}});
    add("branch", "", {{"multiTrigger", "true"}});
    add("tail");
    testing::internal::CaptureStdout();
    Level::getInstance()->getTriggersById()["fork"]->fire();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fired, (std::vector<std::string>{"fork", "branch", "branch", "tail"}));
}

// Chains set off from chains' next properties nest on the stack: past the limit the rest is
// cut, with one line.
TEST_F(TriggerTest, ChainsNestedTooDeepAreCut)
{
    const int depth = TidalTrigger::maxFiringDepth + 20;
    for (int i = 0; i < depth; ++i)
        add<LoggingChain>("c" + std::to_string(i), "", {{"next", "c" + std::to_string(i + 1)}});
    add("c" + std::to_string(depth));
    testing::internal::CaptureStdout();
    Level::getInstance()->getTriggersById()["c0"]->fire();
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fired.size(), static_cast<size_t>(TidalTrigger::maxFiringDepth + 1));
    EXPECT_NE(console.find("nest deeper than 256"), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
}

TEST_F(TriggerTest, EndlessCyclesAreCutWithOneMessage)
{
    // Multi-triggers that fire each other, and a chain that fans out into itself twice:
    // neither would ever finish.
    add("ping", "pong", {{"multiTrigger", "true"}});
    add("pong", "ping", {{"multiTrigger", "true"}});
    add<LoggingChain>("fan", "", {{"next1", "fan"}, {"next2", "fan"}});
    // Each is cut where it would fire a trigger that led to it: after one round.
    struct Case { const char* start; std::vector<std::string> fired; };
    const Case cases[] = {{"ping", {"ping", "pong"}}, {"fan", {"fan"}}};
    for (const Case& c : cases) {
        fired.clear();
        testing::internal::CaptureStdout();
        Level::getInstance()->getTriggersById()[c.start]->fire();
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << c.start << console;
        EXPECT_NE(console.find("Trigger chain cut before firing \"" + std::string(c.start) +
                               "\": the level's triggers fire each other in a circle"),
                  std::string::npos)
            << console;
        EXPECT_EQ(fired, c.fired) << c.start;
    }
    // The guard starts afresh for the next call.
    fired.clear();
    add("solo", "");
    Level::getInstance()->getTriggersById()["solo"]->fire();
    EXPECT_EQ(fired, (std::vector<std::string>{"solo"}));
}
