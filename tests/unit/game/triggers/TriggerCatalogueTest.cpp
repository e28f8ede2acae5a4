/*
 * Builds triggers by their catalogue name, registers them in the level and drives them by hand:
 * fire() starts one, and update() with a chosen time stands for a frame. What a trigger did is
 * read from its successor "next", from the level's score, timer, actors or text box, or from a
 * real play screen put in place of the fixture's empty one. The level is a singleton shared by the
 * triggers, so it is destroyed after each test, and also between the cases of a loop that needs a
 * fresh one.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameState.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/SpawnEssenceTrigger.h"
#include "game/triggers/TidalWaitTrigger.h"
#include "game/triggers/TriggerCatalogue.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "game/world/TextGameObject.h"
#include "game/world/Timer.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"
#include "unit/game/triggers/LevelTriggers.h"

namespace {

// Stands in for the play screen where a trigger only needs somewhere to register.
class Screen : public GameState {
public:
    void update() override {}
};

// Gives each test a level whose play screen is the fixture's own `screen`. No game loop runs here,
// so watchers registered with that screen move on only when a test calls their update().
class CatalogueTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        Level::getInstance()->setPlayScreen(&screen);
    }
    // The level refers to `screen`, a member of the fixture, so it is destroyed here while that
    // member is still alive.
    void TearDown() override { Level::destroy(); }

    // A trigger of the catalogue, registered in the level under its id.
    TidalTrigger* add(const std::string& type, const std::string& id, const std::string& next = "",
                      TriggerProperties properties = {})
    {
        // Adding an id again points the id at the new trigger, while the older one stays in the
        // level's list. The loops below that reuse an id rely on this.
        return addLevelTrigger(type, id, next, properties);
    }
    // The successor of the triggers under test: a plain relay that records its firing.
    TidalTrigger* successor() { return add("TidalTrigger", "next"); }

    Screen screen;
};

} // namespace

TEST_F(CatalogueTest, BuildsEveryTypeWithItsNameAndActivity)
{
    struct Case { const char* type; const char* className; bool activity; const char* stored; };
    // `stored` is the type name handed back to the caller and can differ from the class built:
    // "SoundTrigger" makes a plain TidalTrigger but keeps its own name. A name that is not known,
    // such as one with a wrong capital or an empty one, falls back to TidalTrigger in both.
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
        // These triggers are not registered in the level, so the pointer owns them and deletes
        // each one.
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
    // The bound is inclusive: 499 is one short of the threshold and the next point reaches it. A
    // watch that has fired its successor switches its own activity off.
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
    // The trigger has to exist before the points are won, as its starting score is taken when it
    // is built. Here that is 0, so 300 points count as won against a threshold of 100. Were the
    // start taken at fire(), the gain would be 0 and nothing would follow.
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
    // One millisecond above the threshold is still too much time left; exactly 10000 is little
    // enough.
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
    // With no successor id there is nothing to hand on to, so the watch is still active after an
    // update, where the score watch above switched itself off.
    TidalTrigger* watch = add("ScoreTrigger", "watch", "", {});
    watch->fire();
    watch->update(0);
    EXPECT_TRUE(watch->getActivity());
}

TEST_F(CatalogueTest, WaitFiresStrictlyAfterItsTime)
{
    TidalTrigger* next = successor();
    auto* wait = static_cast<TidalWaitTrigger*>(add("TidalWaitTrigger", "wait", "next", {{"timeToWait", "2000"}}));
    // fire() reads the clock at some moment between `before` and `after`. At before + 2000 at most
    // 2000 ms have passed since then, which is not yet enough; at after + 2001 at least 2001 have,
    // which must be. The two readings keep the check exact even if the clock ticks during fire().
    const uint32_t before = GameClock::now();
    wait->fire();
    const uint32_t after = GameClock::now();
    wait->update(before + 2000);
    EXPECT_FALSE(next->isTriggered());
    wait->update(after + 2001);
    EXPECT_TRUE(next->isTriggered());
}

TEST_F(CatalogueTest, SwitchesAnotherTriggersActivity)
{
    TidalTrigger* target = add("TidalTrigger", "target");
    struct Case { const char* value; bool before; bool after; };
    // An empty value flips the target, whichever way it stood. With a word, "true" leaves the
    // target active and "yes" leaves it inactive.
    for (const Case& c : {Case{"", false, true}, Case{"", true, false}, Case{"true", false, true},
                          Case{"yes", true, false}}) {
        target->setActivity(c.before);
        TidalTrigger* sw = add("SwitchTriggerActivityTrigger", "switch", "",
                               {{"trigger", "target"}, {"value", c.value}, {"multiTrigger", "true"}});
        sw->fire();
        EXPECT_EQ(target->getActivity(), c.after) << "value '" << c.value << "'";
    }
    // No trigger has the id "nobody", so the lookup finds no target; the firing itself still
    // counts.
    TidalTrigger* lost = add("SwitchTriggerActivityTrigger", "lost", "", {{"trigger", "nobody"}});
    lost->fire();
    EXPECT_TRUE(lost->isTriggered()) << "a missing target is skipped quietly";
}

TEST_F(CatalogueTest, SpawnsAnEssenceWhereTold)
{
    std::set<int> seen;
    // Forty draws make it very unlikely that one of the three types never comes up: if they are
    // equally likely, about 3 * (2/3)^40, or less than one run in a million. Each firing also adds
    // one actor, which the count below checks.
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
    // No yPos was given, so the height is 0.
    EXPECT_FLOAT_EQ(actors.back()->getPosition()->y, 0);
    TidalTrigger* water = add("SpawnEssenceTrigger", "water", "", {{"type", "water"}});
    water->fire();
    EXPECT_EQ(static_cast<SpawnEssenceTrigger*>(water)->getEssenceType(), 2);
}

TEST_F(CatalogueTest, EndLevelEndsWithBravoByDefault)
{
    PlayScreen play("./res/lvl/none.tid", nullptr);
    Level::getInstance()->setPlayScreen(&play);
    // No message is given, so the default is written into the trigger's own properties, where
    // getProperty() finds it after the firing.
    TidalTrigger* end = add("EndLevelTrigger", "end");
    end->fire();
    EXPECT_TRUE(play.isEnded());
    EXPECT_EQ(end->getProperty("message"), "Bravo!");
    EXPECT_FALSE(end->isTriggered()) << "every firing ends the level again";
    // `play` dies at the end of this body, before TearDown destroys the level, so the level must
    // be pointed back at the fixture's screen first.
    Level::getInstance()->setPlayScreen(&screen);
}

TEST_F(CatalogueTest, SwitchInputTogglesOrSetsTheVoice)
{
    PlayScreen play("./res/lvl/none.tid", nullptr);
    Level::getInstance()->setPlayScreen(&play);
    // multiTrigger lets the same trigger act a second time. The voice starts on, so the first
    // firing turns it off and the second on again.
    TidalTrigger* toggle = add("SwitchInputTrigger", "toggle", "", {{"multiTrigger", "true"}});
    toggle->fire();
    EXPECT_FALSE(play.isVoiceInputOn());
    toggle->fire();
    EXPECT_TRUE(play.isVoiceInputOn()) << "toggled twice, as it was";
    // The voice is on before this and off before the next one, so each of the two has a change to
    // make.
    add("SwitchInputTrigger", "off", "", {{"value", "no"}})->fire();
    EXPECT_FALSE(play.isVoiceInputOn());
    add("SwitchInputTrigger", "on", "", {{"value", "true"}})->fire();
    EXPECT_TRUE(play.isVoiceInputOn());
    Level::getInstance()->setPlayScreen(&screen);
}

namespace {

// The text box's clock, moved by hand, so that its animation runs without real time passing.
uint32_t boxNow = 0;
uint32_t boxClock() { return boxNow; }

} // namespace

// The plain parchment covers the arrow parchment on a last page; lowered, it shows the mark
// that more pages follow.
TEST_F(CatalogueTest, TextPageShowsTheArrowOnlyWhenAnotherPageFollows)
{
    struct Case { const char* successorType; const char* next; bool arrow; };
    const Case cases[] = {
        {"TidalTextTrigger", "next", true},
        {"SoundTrigger", "next", false},
        {"TidalWaitTrigger", "next", false},
        {nullptr, "", false},          // no successor at all
        {nullptr, "nobody", true},     // a successor id that names no trigger: more may follow
    };
    TextGameObject::setClock(boxClock);
    boxNow = 100000;
    for (const Case& c : cases) {
        if (c.successorType)
            add(c.successorType, "next");
        TidalTrigger* page = add("TidalTextTrigger", "page", c.next,
                                 {{"text", "Une page"}, {"instruction", "Presses une touche"}});
        // `screen` outlives the level of each case and may still list objects from earlier ones,
        // so only the growth caused by this firing is compared.
        const std::size_t watched = screen.getObjects().size();
        page->fire();
        TextGameObject* box = Level::getInstance()->getTextGameObject();
        // Thirty steps of 33 ms give the box 990 ms to come to rest. Each step moves boxNow before
        // passing it on, so the box's clock and the time given to update() agree.
        for (int i = 0; i < 30; ++i)
            box->update(boxNow += 33);
        ASSERT_TRUE(box->isAtRest());
        EXPECT_EQ(box->getText(), "Une page");
        EXPECT_EQ(box->getInstruction(), "Presses une touche");
        EXPECT_FLOAT_EQ(box->getArrowParchment().getProperties().getAlpha(), 1);
        EXPECT_FLOAT_EQ(box->getPlainParchment().getProperties().getAlpha(), c.arrow ? 0 : 1)
            << "successor " << (c.successorType ? c.successorType : c.next);
        // What counts is whether an id is given, not whether it names a trigger: "nobody"
        // registers the page too.
        EXPECT_EQ(screen.getObjects().size() - watched, std::string(c.next).empty() ? 0u : 1u)
            << "a page waits for a key only when something follows it";
        // The next case needs its own "next", "page" and text box. A new level does not know the
        // screen, so it is set again.
        Level::destroy();
        Level::getInstance()->setPlayScreen(&screen);
    }
    // The clock is a static setting and would otherwise stay in force for later tests.
    TextGameObject::setClock(nullptr);
}

// Essences go into the real combo bar without its frames running, so none flies off or scores.
TEST_F(CatalogueTest, GotEssenceFiresWhenTheNewestEssenceBecomesTheWantedType)
{
    constexpr int E = Essence::Earth, W = Essence::Water, A = Essence::Air;
    // `fires` has one entry per arrival, but a case stops at its first firing, so entries after
    // the first true are not read. In the first row Earth does nothing and Water fires; the last
    // three arrivals are never added.
    struct Case { const char* type; std::vector<int> before; std::vector<int> arrivals; std::vector<bool> fires; };
    const Case cases[] = {
        {"water", {}, {E, W, W, A, W}, {false, true, false, false, false}},
        {"water", {W}, {W, E}, {false, false}},          // already the newest at firing: no change
        {"earth", {W}, {A, E}, {false, true}},
        {"air", {}, {A}, {true}},
        {"", {E}, {E, W}, {false, true}},                // any type, once it changes
        {"fire", {}, {A}, {true}},                       // an unknown word means any
    };
    manualSoundSystem();
    GameObject listener;
    // Whatever init prints is captured and dropped, to keep it out of the test's output.
    testing::internal::CaptureStdout();
    Essence::init(&listener, "tests/fixtures/data/soundPools.tid");
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        TidalTrigger* next = successor();
        TidalTrigger* got = add("GotEssenceTrigger", "got", "next", {{"type", c.type}});
        EssenceCombo* combo = Level::getInstance()->getEssenceCombo();
        for (int type : c.before)
            combo->add(new Essence(type));
        // Fired only after the `before` essences are in, because the newest essence at this moment
        // is what later ones are compared with. With Water already there, another Water is no
        // change.
        got->fire();
        got->update(0);
        EXPECT_FALSE(next->isTriggered()) << c.type << ": nothing new yet";
        for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
            combo->add(new Essence(c.arrivals[i]));
            got->update(0);
            EXPECT_EQ(next->isTriggered(), c.fires[i]) << c.type << ", arrival " << i;
            if (next->isTriggered()) {
                EXPECT_FALSE(got->isTriggered()) << "ready to be fired again";
                EXPECT_FALSE(got->getActivity());
                break;
            }
        }
        Level::destroy();
        Level::getInstance()->setPlayScreen(&screen);
    }
    // `listener` is local to this test, so the essences' shared setup is ended before it goes out
    // of scope.
    Essence::shutdown();
}
