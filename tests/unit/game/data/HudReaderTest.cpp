#include <gtest/gtest.h>

#include "engine/graphics/Picture.h"
#include "game/data/HudLayout.h"
#include "game/data/XmlLoader.h"
#include "game/world/Level.h"

TEST(HudReader, PlacesTheWidgetsAndHandsThePicturesToTheLevel)
{
    Level::destroy();
    auto layout = XmlLoader::loadAs<HudLayout>("tests/fixtures/data/hud.tid");
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->scorePosition.equals(Position(0, 0))) << "no score element";
    EXPECT_TRUE(layout->timerPosition.equals(Position(512, 700)));
    EXPECT_TRUE(layout->textPosition.equals(Position(62, 470.5f)));
    EXPECT_TRUE(layout->graphic.getProperties().getPosition().equals(Position(5, 6)));

    std::list<Picture*>& pictures = layout->graphic.getPictures();
    ASSERT_EQ(pictures.size(), 2u);
    BitmapTable& table = Level::getInstance()->getPictures();
    ASSERT_EQ(table.count("hudFrame"), 1u);
    EXPECT_EQ(pictures.front(), table["hudFrame"]) << "the same picture object, not a copy";
    EXPECT_EQ(table["hudFrame"]->getPath(), "./res/img/hud.png");
    auto* animation = dynamic_cast<StripedAnimatedBitmapPicture*>(pictures.back());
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
