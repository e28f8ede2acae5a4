/*
 * Reads a HUD layout from a fixture, first through XmlLoader and then through HudLayout::load on a
 * path that does not exist. The pictures of a good file end up in two places, the layout's graphic
 * and the shared Level's picture table, and the test compares pointers to show that both hold the
 * same objects. What the readers say about unknown ids or files is caught from standard output.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Picture.h"
#include "game/data/HudLayout.h"
#include "game/data/XmlLoader.h"
#include "game/world/Level.h"

TEST(HudReader, PlacesTheWidgetsAndHandsThePicturesToTheLevel)
{
    // The picture table belongs to the shared Level, so a level left by an earlier test would
    // spoil the counts below.
    Level::destroy();
    testing::internal::CaptureStdout();
    auto layout = XmlLoader::loadAs<HudLayout>("tests/fixtures/data/hud.tid");
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(layout);
    EXPECT_NE(console.find("missing"), std::string::npos) << console;
    EXPECT_TRUE(layout->scorePosition.equals(Position(0, 0))) << "no score element";
    EXPECT_TRUE(layout->timerPosition.equals(Position(512, 700)));
    EXPECT_TRUE(layout->textPosition.equals(Position(62, 470.5f)));
    // A second graphic adds to the same decoration and places it anew.
    EXPECT_TRUE(layout->graphic.getProperties().getPosition().equals(Position(7, 8)));
    EXPECT_EQ(layout->graphic.getProperties().getDepth(), 2);

    std::list<Picture*>& pictures = layout->graphic.getPictures();
    // Uses are counted, not distinct pictures: hudFrame, the animation, then hudFrame again.
    ASSERT_EQ(pictures.size(), 3u);
    BitmapTable& table = Level::getInstance()->getPictures();
    // count does not add a key, where table[...] would enter the id with a null pointer.
    EXPECT_EQ(table.count("missing"), 0u) << "an id without a bitmap gives the level nothing";
    ASSERT_EQ(table.count("hudFrame"), 1u);
    EXPECT_EQ(pictures.front(), table["hudFrame"]) << "the same picture object, not a copy";
    EXPECT_EQ(table["hudFrame"]->getPath(), "./res/img/hud.png");
    EXPECT_EQ(pictures.back(), table["hudFrame"]);
    auto* animation = dynamic_cast<StripedAnimatedBitmapPicture*>(*std::next(pictures.begin()));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getBitmap(), table["hudWaves"]);
    EXPECT_EQ(animation->getFrameCount(), 2);
    Level::destroy();
}

TEST(HudReader, AMissingFileGivesAnEmptyLayoutAndSaysSo)
{
    testing::internal::CaptureStdout();
    std::shared_ptr<HudLayout> layout = HudLayout::load("tests/fixtures/data/no-such-hud.tid");
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->graphic.getPictures().empty());
    EXPECT_TRUE(layout->timerPosition.equals(Position(0, 0)));
    EXPECT_NE(console.find("no-such-hud.tid"), std::string::npos) << console;
}
