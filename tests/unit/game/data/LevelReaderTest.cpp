/*
 * Loads level fixtures into the shared Level and checks what the reader built there: dimensions,
 * sea, boat, pictures, actors, triggers and the script they run. LevelReaderTest reads level.tid
 * before each of its tests and destroys the level afterwards, while the last test loads its own
 * file and cleans up by itself. Reading changes the OpenGL clear colour, so the fixtures rest on
 * GlContextTest. Actors and triggers are looked up both by place in their lists and through the
 * maps by id, which hold fewer entries because ids may repeat or be empty.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support/GlContext.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "game/data/XmlLoader.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/FloatMovement.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Obstacle.h"
#include "game/world/Sea.h"
#include "game/world/Timer.h"

namespace {

const std::string fixtures = "tests/fixtures/levels/";

// Gives the element at place i by walking from the front. i must be below the list's size, as
// nothing checks it here, so assert the size first.
template <class T>
T* at(const std::list<T*>& list, size_t i)
{
    return *std::next(list.begin(), i);
}

class LevelReaderTest : public GlContextTest {
protected:
    void SetUp() override
    {
        // The base goes first: the load sets the OpenGL clear colour and needs a current context
        // for that.
        GlContextTest::SetUp();
        testing::internal::CaptureStdout();
        XmlLoader::load(fixtures + "level.tid");
        console = testing::internal::GetCapturedStdout();
    }
    // The screens of the tests are gone by now: the level must not reach them.
    void TearDown() override
    {
        Level::getInstance()->setPlayScreen(nullptr);
        Level::destroy();
    }

    // Taken when the fixture is constructed, before SetUp reads the file, so it stays valid as
    // long as the load fills this instance and does not put another in its place.
    Level* level = Level::getInstance();
    std::string console;
};

}  // namespace

TEST_F(LevelReaderTest, SizeTimerSeaAndBoat)
{
    EXPECT_EQ(level->getWidth(), 3000);
    EXPECT_EQ(level->getHeight(), 900);
    EXPECT_FLOAT_EQ(level->getSea()->getPointAt(1.0).x, 3200);
    EXPECT_EQ(level->getSea()->getSeaLevel(), 200);
    // The water is drawn in the file's fill colour below its surface.
    level->getSea()->update(0);
    const unsigned char* water = pixel(500, 50);
    EXPECT_EQ(water[0], 0);
    EXPECT_EQ(water[1], 0);
    EXPECT_EQ(water[2], 255);
    EXPECT_EQ(level->getTimer()->getValue(), 90000);
    HeroBoat* boat = level->getHeroBoat();
    EXPECT_EQ(boat->getPosition()->x, 400);
    EXPECT_EQ(boat->getPosition()->y, 250);
    EXPECT_FLOAT_EQ(boat->getHullPicture().getLineColor().red, 0.1f);
    EXPECT_FLOAT_EQ(boat->getHullPicture().getFillColor().blue, 0.7f);
    EXPECT_EQ(boat->getHullPicture().getFillColor().alpha, 1);
    // No float movement in the file: the boat keeps its own.
    auto* floating = dynamic_cast<FloatMovement*>(boat->getMovement());
    ASSERT_NE(floating, nullptr);
    EXPECT_FLOAT_EQ(floating->getWeight(), 0.3f);
}

TEST_F(LevelReaderTest, TheSkyIsTheLastFillColour)
{
    float clear[4];
    // The sky is not looked for among the pictures: its colour is the one OpenGL clears the buffer
    // with, so it is read back from the GL state.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.4f);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    EXPECT_FLOAT_EQ(clear[2], 0);
}

TEST_F(LevelReaderTest, TheLaterResourcesReplaceTheTable)
{
    const BitmapTable& pictures = level->getPictures();
    EXPECT_EQ(pictures.count("early"), 1u);  // entered empty by the second background's lookup
    // at throws on an absent key, so this passes because the id is there with a null picture.
    EXPECT_EQ(pictures.at("early"), nullptr);
    ASSERT_NE(pictures.at("rock"), nullptr);
    EXPECT_EQ(pictures.at("rock")->getPath(), "./res/img/rock.png");
    EXPECT_EQ(pictures.at("rock")->getProperties().getReference().x, 20);

    Graphic* graphic = level->getBackground()->getGraphic();
    // early (first table), rock, the animation; the second early is left out with a message.
    ASSERT_EQ(graphic->getPictures().size(), 3u);
    // This picture is no longer in the table, yet the graphic still points to it, so replacing the
    // table must leave the earlier pictures alive.
    EXPECT_EQ(dynamic_cast<BitmapPicture*>(graphic->getPictures().front())->getPath(),
              "./res/img/early.png");
    EXPECT_EQ(*std::next(graphic->getPictures().begin()), pictures.at("rock"));
    auto* strip = dynamic_cast<StripedAnimatedBitmapPicture*>(graphic->getPictures().back());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getBitmap(), pictures.at("strip"));
    ASSERT_EQ(level->getBackground()->getChildren().size(), 1u);
    EXPECT_NE(console.find("early"), std::string::npos) << console;
}

TEST_F(LevelReaderTest, ObstaclesWithOutlinesAndDuplicateIds)
{
    const auto& actors = level->getActors();
    ASSERT_EQ(actors.size(), 3u);
    auto* reef = dynamic_cast<Obstacle*>(at(actors, 0));
    ASSERT_NE(reef, nullptr);
    EXPECT_EQ(reef->getPosition()->x, 700);
    EXPECT_EQ(reef->getBounceRatio(), 0.5f);
    EXPECT_EQ(reef->getMovement(), nullptr);  // a trajectory is not an obstacle's
    const auto& outline = reef->getShape()->getPolygons();
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_EQ(outline.front().getVertices().size(), 3u);
    EXPECT_EQ(outline.front().getVertices()[2].y, 40);
    ASSERT_NE(reef->getGraphic(), nullptr);
    EXPECT_EQ(reef->getGraphic()->getPictures().front(), level->getPictures().at("rock"));
    EXPECT_EQ(reef->getChildren().size(), 1u);

    auto* second = dynamic_cast<Obstacle*>(at(actors, 1));
    // Three actors leave one entry: the first two share the id reef and the later one takes it,
    // and the third, whose id is empty, is not entered.
    EXPECT_EQ(level->getActorsById().size(), 1u);
    EXPECT_EQ(level->getActorsById().at("reef"), second);
    EXPECT_EQ(second->getBounceRatio(), 0);
    EXPECT_EQ(second->getMovement()->getClassName(), "FloatMovement");
    EXPECT_EQ(at(actors, 2)->getId(), "");
    // An obstacle without points still has one polygon, with no vertices in it, so front is valid
    // here.
    EXPECT_TRUE(at(actors, 2)->getShape()->getPolygons().front().getVertices().empty());
}

TEST_F(LevelReaderTest, TriggersTheirTypesZonesPropertiesAndAutomaticStart)
{
    const auto& triggers = level->getTriggers();
    ASSERT_EQ(triggers.size(), 6u);
    TidalTrigger* start = at(triggers, 0);
    EXPECT_EQ(start->getClassName(), "ChainTrigger");
    EXPECT_EQ(start->getType(), "ChainTrigger");
    EXPECT_EQ(start->getNextTriggerId(), "end");
    EXPECT_EQ(start->getProperty("next1"), "relay");  // the later of two
    EXPECT_TRUE(start->isMultiTrigger());
    EXPECT_FALSE(start->hasZone());

    TidalTrigger* zone = at(triggers, 1);
    EXPECT_EQ(zone->getClassName(), "TidalTrigger");
    EXPECT_EQ(zone->getType(), "TidalTrigger");
    EXPECT_TRUE(zone->hasZone());
    EXPECT_EQ(zone->getPosition()->x, 0);
    ASSERT_NE(zone->getGraphic(), nullptr);
    EXPECT_TRUE(zone->getGraphic()->getPictures().empty());
    EXPECT_EQ(zone->getShape()->getPolygons().front().getVertices().size(), 4u);

    TidalTrigger* twoPoints = at(triggers, 2);
    // Two points do not make an area: the vertices are kept, but the trigger counts as having no
    // zone, unlike the four-point one above.
    EXPECT_FALSE(twoPoints->hasZone());
    EXPECT_EQ(twoPoints->getGraphic(), nullptr);
    EXPECT_EQ(twoPoints->getShape()->getPolygons().front().getVertices().size(), 2u);

    EXPECT_EQ(level->getTriggersById().size(), 4u);
    EXPECT_EQ(level->getTriggersById().at("relay"), at(triggers, 3));
    // A trigger without an id that starts automatically is still listed, under the empty string.
    EXPECT_EQ(level->getAutoTriggerIds(), (std::list<std::string>{"start", ""}));
}

TEST_F(LevelReaderTest, TheScriptRunsFromTheAutomaticStart)
{
    struct Screen : GameState {
        void update() override {}
    } screen;
    level->setPlayScreen(&screen);
    // The load has noted the ids of the automatic triggers; this call fires them, and the chain
    // runs through within it, without any update.
    level->fireAutoTriggers();
    // start fires relay (its later next1, the later trigger of that id), then end; the zone
    // named by the replaced next1 stays unarmed.
    EXPECT_FALSE(at(level->getTriggers(), 1)->getActivity());
    EXPECT_TRUE(at(level->getTriggers(), 3)->isTriggered());
    EXPECT_FALSE(at(level->getTriggers(), 2)->isTriggered());
    EXPECT_TRUE(level->getTriggersById().at("end")->isTriggered());
}

using LevelReaderFile = GlContextTest;

TEST_F(LevelReaderFile, ABoatFloatMovementAndEssences)
{
    testing::internal::CaptureStdout();
    XmlLoader::load("tests/fixtures/levels/second-boat.tid");
    const std::string console = testing::internal::GetCapturedStdout();
    Level* level = Level::getInstance();
    auto* floating = dynamic_cast<FloatMovement*>(level->getHeroBoat()->getMovement());
    ASSERT_NE(floating, nullptr);
    // 0.7 comes from the file; a boat whose file gives no float movement keeps 0.3, as the first
    // test shows.
    EXPECT_FLOAT_EQ(floating->getWeight(), 0.7f);
    // The essence of no known type is left out, with a word on the console.
    const auto& actors = level->getActors();
    ASSERT_EQ(actors.size(), 4u);
    EXPECT_EQ(actors.front()->getClassName(), "Essence");
    EXPECT_EQ(actors.front()->getPosition()->x, 30);
    EXPECT_EQ(at(actors, 1)->getId(), "");
    TidalGameObject* captain = at(actors, 2);
    EXPECT_EQ(captain->getClassName(), "PirateBoat");
    EXPECT_EQ(captain->getPosition()->x, 500);
    EXPECT_FLOAT_EQ(dynamic_cast<FloatMovement*>(captain->getMovement())->getWeight(), 0.4f);
    EXPECT_EQ(at(actors, 3)->getMovement(), nullptr);
    // Four actors, two ids: the one with the empty id at place 1 is not entered.
    EXPECT_EQ(level->getActorsById().size(), 2u);
    EXPECT_EQ(level->getActorsById().at("drop"), actors.front());
    EXPECT_EQ(level->getActorsById().at("capitaine"), captain);
    EXPECT_NE(console.find("fire"), std::string::npos) << console;
    // A level without a name is listed with an empty one.
    EXPECT_EQ(XmlLoader::readLevelInfo("tests/fixtures/levels/second-boat.tid").name, "");
    // LevelReaderFile is GlContextTest itself, without the teardown of LevelReaderTest, so the
    // level is dropped here.
    Level::destroy();
}
