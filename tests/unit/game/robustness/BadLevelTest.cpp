// Level files that are broken or odd, each read by the real reader into the real level
// world, its pictures loaded and its objects drawn for a few seconds of frames: nothing
// crashes, what is left out is said on the console, and the rest of the level still works.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"
#include "game/data/XmlLoader.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/TidalGameObject.h"
#include "support/GlContext.h"

namespace {

const std::string fixtures = "tests/fixtures/bad/";

class Screen : public GameState {
public:
    void update() override {}
};

class BadLevelTest : public GlContextTest {
protected:
    void TearDown() override
    {
        Level::getInstance()->setPlayScreen(nullptr);
        Level::destroy();
    }

    // Everything a play screen does with a level file short of the screen itself: read it,
    // load its pictures, put its objects on a screen, start its script, draw 90 frames.
    // Returns what the console said.
    static std::string play(const std::string& file, Screen& screen)
    {
        testing::internal::CaptureStdout();
        XmlLoader::load(fixtures + file);
        Level* level = Level::getInstance();
        level->setPlayScreen(&screen);
        level->loadPictures();
        level->getSea()->setActive(true, &screen);
        level->getHeroBoat()->setActive(true, &screen);
        level->getBackground()->setActive(true, &screen);
        for (TidalGameObject* actor : level->getActors())
            actor->setActive(true, &screen);
        level->fireAutoTriggers();
        for (uint32_t frame = 0; frame < 90; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT);
            glLoadIdentity();
            screen.draw();
        }
        glFinish();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(BadLevelTest, BrokenAndOddLevelsArePlayedWithWhatCanBeRead)
{
    struct Case {
        const char* file;
        std::vector<const char*> said;  // what the console must mention
        std::function<void(Level&)> check;
        const char* saidOnce = nullptr;  // what the console must mention once, not again and again
    };
    const Case cases[] = {
        {"level-unparsable.tid", {}, [](Level& l) {
             EXPECT_FALSE(l.wasRead()) << "so the play screen can say so";
             EXPECT_EQ(l.getWidth(), 0) << "nothing of a broken file is built";
             EXPECT_TRUE(l.getActors().empty());
         }},
        {"level-unknown-parts.tid", {}, [](Level& l) {
             EXPECT_EQ(l.getWidth(), 2048);
             EXPECT_EQ(l.getActors().size(), 2u) << "the essence and the obstacle, not the whale";
             EXPECT_EQ(l.getTriggers().size(), 1u);
             EXPECT_EQ(l.getPictures().size(), 1u) << "the bitmap, not the sprite";
         }},
        {"level-unknown-bitmaps.tid", {"\"beforeAnyResources\"", "\"nowhere\"", "\"noStrip\"",
                                        "\"ghost\"", "\"missingRock\""}, [](Level& l) {
             EXPECT_EQ(l.getActors().size(), 1u);
             EXPECT_EQ(l.getTriggers().size(), 0u);
         }},
        {"level-missing-files.tid", {"./res/img/no/such/picture.png", "./res/img/missing_strip.png"},
         [](Level& l) { EXPECT_EQ(l.getTriggers().size(), 2u); }},
        {"level-animation-fps0.tid", {}, [](Level& l) {
             EXPECT_EQ(l.getBackground()->getGraphic()->getPictures().size(), 4u);
         }},
        {"level-trigger-cycle.tid", {"Trigger chain cut"}, [](Level& l) {
             EXPECT_TRUE(l.getTriggersById().at("A")->isTriggered());
             EXPECT_TRUE(l.getTriggersById().at("D")->isTriggered());
         }, "l'ID nobody "},
        {"level-zero-size.tid", {}, [](Level& l) {
             EXPECT_EQ(l.getWidth(), 0);
             EXPECT_TRUE(l.wasRead()) << "an odd level is still a level";
             EXPECT_EQ(l.getHeight(), 0);
             EXPECT_EQ(l.getActors().size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Screen screen;
        const std::string said = play(c.file, screen);
        for (const char* words : c.said)
            EXPECT_NE(said.find(words), std::string::npos) << "the console said: " << said;
        if (c.saidOnce) {
            const size_t first = said.find(c.saidOnce);
            EXPECT_NE(first, std::string::npos) << "the console said: " << said;
            EXPECT_EQ(said.find(c.saidOnce, first + 1), std::string::npos) << "said again";
        }
        c.check(*Level::getInstance());
        // Whatever the file, the boat floats somewhere real.
        const Position* boat = Level::getInstance()->getHeroBoat()->getPosition();
        ASSERT_NE(boat, nullptr);
        EXPECT_TRUE(std::isfinite(boat->x) && std::isfinite(boat->y)) << boat->x << ", " << boat->y;
        Level::getInstance()->setPlayScreen(nullptr);
        Level::destroy();
    }
}

} // namespace
