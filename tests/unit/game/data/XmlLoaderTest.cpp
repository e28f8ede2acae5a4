/*
 * Exercises XmlLoader from the smallest piece up: number parsing, graphic properties, movements,
 * resources, game objects and text, then whole files. Tests on single elements go through
 * withCase, which parses elements.tid and hands over the element with a given case name; the file
 * tests call load, loadAs or readLevelInfo on a path. A level is not returned but read into the
 * shared Level, which XmlFiles destroys after each test. Objects read from elements belong to the
 * test, which frees them through unique_ptr or by hand.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/motion/TrajectoryMovement.h"
#include <xercesc/dom/DOM.hpp>

#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"
#include "game/world/FloatMovement.h"
#include "game/world/Level.h"
#include "game/world/TidalGameObject.h"

namespace {

const std::string fixtures = "tests/fixtures/levels/";

// Shows the element of elements.tid whose "case" attribute is the given name.
void withCase(const std::string& name, const std::function<void(const XmlLoader::Element&)>& check)
{
    // Without this flag a misspelt case name would run no check and the test would pass.
    bool found = false;
    const bool parsed = XmlLoader::parse(fixtures + "elements.tid", [&](XmlLoader::Document& d) {
        XmlLoader::forEachChild(*d.getDocumentElement(),
                                [&](const XmlLoader::Element& e, const std::string&) {
                                    if (XmlLoader::text(e, "case") == name) {
                                        found = true;
                                        // Called inside the parse callback, while the document is
                                        // there: a check should copy out what the test needs
                                        // later.
                                        check(e);
                                    }
                                });
    });
    // A fatal assertion leaves withCase alone; the calling test goes on after it.
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(found) << name;
}

void deletePictures(BitmapTable& table)
{
    // Deleting a null entry does nothing, so ids entered without a picture do no harm. Clearing
    // afterwards leaves no dangling pointer in the table.
    for (auto& [id, picture] : table)
        delete picture;
    table.clear();
}

}  // namespace

TEST(XmlValues, RealsReadTheLongestDecimalPrefix)
{
    struct Case {
        const char* text;
        float expected;
    };
    // Reading stops at the first character that cannot continue a decimal number: 1e gives 1
    // because the exponent has no digits, 0x10 gives 0 because x ends it, and inf and nan have no
    // digits at all. Values too large are held at the limits of float, so 1e999 is FLT_MAX, and
    // too small ones become 0.
    const Case cases[] = {
        {"12abc", 12},       {"abc", 0},           {"", 0},          {" \t 3.5", 3.5f},
        {"-2e2", -200},      {"+.5", 0.5f},        {"1e", 1},        {".e3", 0},
        {"1.5.3", 1.5f},     {"7.", 7},            {"0x10", 0},      {"inf", 0},
        {"nan", 0},          {"1e999", FLT_MAX},   {"-1e39", -FLT_MAX}, {"1e-999", 0},
        {"2,5", 2},          {"- 5", 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(XmlLoader::parseReal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(XmlValues, IntegersReadTheLongestDigitPrefix)
{
    struct Case {
        const char* text;
        int expected;
    };
    // The point and the exponent end an integer, so 7.9 is cut to 7 and 1e3 is 1. Values out of
    // range stop at INT_MIN or INT_MAX and do not wrap round.
    const Case cases[] = {
        {"7.9", 7},   {"  -42x", -42},          {"+5", 5},
        {"x", 0},     {"", 0},                  {"99999999999", INT_MAX},
        {"- 5", 0},   {"-99999999999", INT_MIN}, {"1e3", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlLoader::parseInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(XmlGraphicProperties, WithoutAttributesTheDefaults)
{
    withCase("defaults", [](const XmlLoader::Element& e) {
        const GraphicProperties p = XmlLoader::readGraphicProperties(e);
        EXPECT_EQ(p.getPosition().x, 0);
        EXPECT_EQ(p.getPosition().y, 0);
        EXPECT_EQ(p.getRotation().getAngle(), 0);
        // Scale is the one property here whose default is not 0.
        EXPECT_EQ(p.getScale().x, 1);
        EXPECT_EQ(p.getScale().y, 1);
        EXPECT_EQ(p.getDepth(), 0);
        EXPECT_EQ(p.getReference().x, 0);
        EXPECT_EQ(p.getReference().y, 0);
    });
}

TEST(XmlGraphicProperties, EmptyTextKeepsDefaultsOnlyUnderTheIfGivenRule)
{
    withCase("emptyAttributes", [](const XmlLoader::Element& e) {
        const GraphicProperties p = XmlLoader::readGraphicProperties(e);
        EXPECT_EQ(p.getPosition().x, 0);
        // Empty text parsed as a number would give 0 and shrink the picture to nothing; 1 shows
        // that the empty attribute was passed over.
        EXPECT_EQ(p.getScale().x, 1);
        EXPECT_EQ(p.getScale().y, 1);
        EXPECT_EQ(p.getDepth(), 0);
    });
}

TEST(XmlGraphicProperties, EveryAttributeAndFoldedRotations)
{
    withCase("full", [](const XmlLoader::Element& e) {
        const GraphicProperties p = XmlLoader::readGraphicProperties(e);
        EXPECT_EQ(p.getPosition().x, 12);
        EXPECT_EQ(p.getPosition().y, -35);
        EXPECT_EQ(p.getReference().x, 4);
        EXPECT_EQ(p.getReference().y, 5);
        EXPECT_NEAR(p.getRotation().getAngle(), 10, 1e-3);
        EXPECT_FLOAT_EQ(p.getDepth(), 0.25f);
        EXPECT_EQ(p.getScale().x, 2);
        EXPECT_EQ(p.getScale().y, 0.5f);
    });
    withCase("negativeRotation", [](const XmlLoader::Element& e) {
        const GraphicProperties p = XmlLoader::readGraphicProperties(e);
        EXPECT_EQ(p.getPosition().x, 0);
        // A negative angle is folded to the same turn in the positive range, as -90 is to 270; the
        // tolerance allows for the rounding of the angle.
        EXPECT_NEAR(p.getRotation().getAngle(), 270, 1e-3);
    });
}

TEST(XmlMovements, FloatSettingsAreReadAlways)
{
    withCase("onlyWeight", [](const XmlLoader::Element& e) {
        std::unique_ptr<FloatMovement> f(XmlLoader::readFloatMovement(e));
        EXPECT_EQ(f->getWeight(), 2);
        // An absent setting is read as 0, unlike an absent scale above, which keeps its default.
        EXPECT_EQ(f->getVolume(), 0);
        EXPECT_EQ(f->getFloatDepth(), 0);
        EXPECT_EQ(f->getMaxDepth(), 0);
        EXPECT_EQ(f->getMaxAngle(), 0);
    });
    withCase("all", [](const XmlLoader::Element& e) {
        std::unique_ptr<FloatMovement> f(XmlLoader::readFloatMovement(e));
        EXPECT_FLOAT_EQ(f->getWeight(), 0.4f);
        EXPECT_FLOAT_EQ(f->getVolume(), 0.6f);
        EXPECT_EQ(f->getFloatDepth(), 3);
        EXPECT_EQ(f->getMaxDepth(), 20);
        EXPECT_EQ(f->getMaxAngle(), 45);
    });
}

TEST(XmlMovements, CapitalisedWordsGiveALinearTrajectoryThatStops)
{
    withCase("capitals", [](const XmlLoader::Element& e) {
        std::unique_ptr<TrajectoryMovement> t(XmlLoader::readTrajectoryMovement(e));
        EXPECT_EQ(t->getType(), TrajectoryType::Linear);
        EXPECT_EQ(t->getSpeed(), 2.5f);
        ASSERT_EQ(t->getPointCount(), 2u);
        EXPECT_EQ(t->getPoint(1).x, 10);
        // Without loop or repeat the walk ends on the last point and stays there.
        Position p(0, 0);
        // The loop goes on past the arrival, so a path that started over or turned back could be
        // caught away from 10.
        for (int frame = 0; frame < 20; ++frame)
            t->apply(p);
        EXPECT_EQ(p.x, 10);
        EXPECT_EQ(p.y, 0);
    });
    withCase("circle", [](const XmlLoader::Element& e) {
        std::unique_ptr<TrajectoryMovement> t(XmlLoader::readTrajectoryMovement(e));
        EXPECT_EQ(t->getType(), TrajectoryType::Circle);
        EXPECT_EQ(t->getPointCount(), 2u);
    });
}

TEST(XmlResources, BitmapsByIdWithTheirPropertiesAndTheLaterOfTwo)
{
    withCase("resources", [](const XmlLoader::Element& e) {
        BitmapTable table = XmlLoader::readResources(e);
        ASSERT_EQ(table.size(), 2u);
        const BitmapPicture* rock = table["rock"];
        EXPECT_EQ(rock->getPath(), "./res/img/rock.png");
        EXPECT_EQ(rock->getProperties().getPosition().x, 1);
        EXPECT_EQ(rock->getProperties().getReference().y, 40);
        EXPECT_EQ(rock->getProperties().getDepth(), 0.5f);
        // No texture is made while reading, so this test needs no OpenGL context.
        EXPECT_EQ(rock->getTexture(), 0u);
        EXPECT_EQ(table["sail"]->getPath(), "./res/img/second.png");
        deletePictures(table);
    });
}

TEST(XmlGameObjects, GraphicMovementChildrenAndSharedPictures)
{
    BitmapTable table;
    // The table is copied out of the callback, and its pictures live on after the document is
    // closed.
    withCase("resources", [&table](const XmlLoader::Element& e) { table = XmlLoader::readResources(e); });
    withCase("object", [&table](const XmlLoader::Element& e) {
        testing::internal::CaptureStdout();
        std::unique_ptr<TidalGameObject> object(XmlLoader::readGameObject(e, table));
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("missing"), std::string::npos) << console;
        // The copy took the unknown id; the table given stays as it was.
        EXPECT_EQ(table.count("missing"), 0u);

        EXPECT_EQ(object->getPosition()->x, 100);
        EXPECT_EQ(object->getPosition()->y, 50);
        EXPECT_EQ(object->getId(), "buoy");
        ASSERT_NE(object->getMovement(), nullptr);
        EXPECT_EQ(object->getMovement()->getClassName(), "FloatMovement");

        Graphic* graphic = object->getGraphic();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->getProperties().getPosition().x, 10);
        ASSERT_EQ(graphic->getPictures().size(), 2u);
        // Same pointer as in the table: the graphic does not own this picture, so the table's
        // pictures are deleted once, at the end.
        EXPECT_EQ(graphic->getPictures().front(), table["rock"]);

        auto* animation = dynamic_cast<StripedAnimatedBitmapPicture*>(graphic->getPictures().back());
        ASSERT_NE(animation, nullptr);
        // The animation is a new object of its own, but its bitmap is the table's.
        EXPECT_EQ(animation->getBitmap(), table["sail"]);
        EXPECT_EQ(animation->getWidth(), 64);
        EXPECT_EQ(animation->getHeight(), 32);
        EXPECT_EQ(animation->getFramesPerSecond(), 7);
        EXPECT_EQ(animation->getFrameCount(), 3);
        EXPECT_EQ(animation->getProperties().getPosition().x, 3);
        EXPECT_NEAR(animation->getProperties().getRotation().getAngle(), 90, 1e-3);

        const auto children = object->getChildren();
        ASSERT_EQ(children.size(), 1u);
        GameObject* child = children.front();
        EXPECT_EQ(child->getParent(), object.get());
        EXPECT_EQ(child->getPosition()->x, 5);
        EXPECT_EQ(child->getGraphic()->getPictures().front(), table["rock"]);

        // Neither the object nor the graphic frees its parts, so they go by hand, parts before
        // what leads to them: the child's graphic is reached through the child. The unique_ptr
        // then frees the object, and the shared bitmaps are left to deletePictures.
        delete animation;
        delete graphic;
        delete object->getMovement();
        delete child->getGraphic();
        delete child;
    });
    deletePictures(table);
}

TEST(XmlGameObjects, TheLaterMovementWinsAndNoIdStaysEmpty)
{
    withCase("floatThenTrajectory", [](const XmlLoader::Element& e) {
        std::unique_ptr<TidalGameObject> object(XmlLoader::readGameObject(e, {}));
        EXPECT_EQ(object->getMovement()->getClassName(), "TrajectoryMovement");
        EXPECT_EQ(object->getId(), "");
        delete object->getMovement();
    });
}

TEST(XmlGameObjects, AnAnimationWithoutFramesHasAnEmptySequence)
{
    withCase("noFrames", [](const XmlLoader::Element& e) {
        testing::internal::CaptureStdout();
        // The table is empty, so no bitmap can be found. The animation is made all the same, with
        // a null bitmap, and whatever the reader prints is thrown away.
        std::unique_ptr<StripedAnimatedBitmapPicture> a(XmlLoader::readAnimation(e, {}));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(a->getFrameCount(), 0);
        EXPECT_EQ(a->getBitmap(), nullptr);
        EXPECT_EQ(a->getFramesPerSecond(), 0);
    });
}

TEST(XmlText, AccentsArriveAsLatin1)
{
    withCase("accents", [](const XmlLoader::Element& e) {
        // The a is written \x61 because a hex escape takes in every hex digit that follows: \xc7a
        // would be one escape of three digits.
        EXPECT_EQ(XmlLoader::text(e, "description"), "\xc7\x61 va tr\xe8s bien");
        // Beyond Latin-1 a character cannot be kept; one question mark stands for it.
        EXPECT_EQ(XmlLoader::text(e, "name"), "Fr\xe9gate \xe0 l'?il");
        EXPECT_EQ(XmlLoader::text(e, "beyond"), "?x");
    });
    const LevelInfo info = XmlLoader::readLevelInfo(fixtures + "latin1.tid");
    EXPECT_EQ(info.name, "\xc9\x63ume de l'\xeele");
    EXPECT_EQ(info.description, "Mar\xe9\x65 haute");
}

class XmlFiles : public testing::Test {
protected:
    // A load may create the shared Level, so it is dropped even when a test did not look at it.
    void TearDown() override { Level::destroy(); }
};

TEST_F(XmlFiles, MissingOrBrokenFilesGiveNothingSilently)
{
    for (const std::string& path : {std::string(), fixtures + "absent.tid", fixtures + "broken.tid"}) {
        testing::internal::CaptureStdout();
        const XmlLoader::Result result = XmlLoader::load(path);
        const LevelInfo info = XmlLoader::readLevelInfo(path);
        // The loader says nothing itself; the message about an unreadable profile comes from
        // ProfileFile::load.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(result)) << path;
        EXPECT_EQ(info.name, "") << path;
    }
}

TEST_F(XmlFiles, EveryLevelIsReadAndTheLaterInfoWins)
{
    const XmlLoader::Result result = XmlLoader::load(fixtures + "two-levels.tid");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
    // The result is the same monostate a failed load gives, so the width is what shows that a
    // level was read.
    EXPECT_EQ(Level::getInstance()->getWidth(), 800);
    const LevelInfo info = XmlLoader::readLevelInfo(fixtures + "two-levels.tid");
    EXPECT_EQ(info.name, "Second");
    EXPECT_EQ(info.description, "two");
}

TEST_F(XmlFiles, EverySectionIsReadAndALevelLastGivesNothing)
{
    // The userData sections are read in turn, and the level after them is read as well
    // but returns nothing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(XmlLoader::load(fixtures + "two-sections.tid")));
    EXPECT_EQ(Level::getInstance()->getWidth(), 640);

    const auto users = XmlLoader::loadAs<UserProfileList>(fixtures + "two-users.tid");
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ(users->front().name, "Basile");
    EXPECT_EQ(users->back().name, "Chlo\xe9");
}

TEST_F(XmlFiles, ExternalEntitiesAndDtdsAreNeverFetched)
{
    // Each file names something that cannot be fetched; had the reader tried, the parse
    // would have failed.
    for (const char* file : {"external-entity.tid", "external-dtd.tid"}) {
        const LevelInfo info = XmlLoader::readLevelInfo(fixtures + file);
        EXPECT_EQ(info.name, "plain") << file;
        EXPECT_EQ(info.description, "still read") << file;
    }
}

TEST_F(XmlFiles, AnEntityBombIsRefused)
{
    // The file nests entities that expand into one another many times over. The parse is given up,
    // and the caller sees the same empty info as for a missing file.
    const LevelInfo info = XmlLoader::readLevelInfo(fixtures + "billion-laughs.tid");
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.description, "");
}
