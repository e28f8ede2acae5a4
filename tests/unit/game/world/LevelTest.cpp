#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/GlContext.h"
#include "engine/core/GameState.h"
#include "engine/core/DecodedBudget.h"
#include "engine/graphics/Picture.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/TidalGameObject.h"

namespace {

class Screen : public GameState {
public:
    void update() override {}
};

// A trigger that writes its id into a log when it executes.
class LoggingTrigger : public TidalTrigger {
public:
    LoggingTrigger(const std::string& id, std::vector<std::string>& log) : log(log) { setId(id); }
    void execute() override { log.push_back(getId()); }

private:
    std::vector<std::string>& log;
};

// An actor that counts its own deletion.
class CountedActor : public TidalGameObject {
public:
    explicit CountedActor(int& deleted) : deleted(deleted) {}
    ~CountedActor() override { ++deleted; }

private:
    int& deleted;
};

void addTrigger(TidalTrigger* trigger)
{
    Level* level = Level::getInstance();
    level->getTriggers().push_back(trigger);
    level->getTriggersById()[trigger->getId()] = trigger;
}

// A small image file for texture loading, removed again by the test. Tests run side by side
// in separate processes, so each names its own file.
std::string writeImage(const std::string& name = "level_picture.png")
{
    // Named after the process: other test programs (the sanitizer build, other trees) may
    // write and remove the same name at the same moment.
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    const std::vector<unsigned char> white(4 * 4 * 4, 0xff);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, path.c_str(), 0, white.data(), 0, nullptr);
    return path;
}

class LevelTest : public GlContextTest {
protected:
    // The screens of the tests are gone by now: the level must not reach them.
    void TearDown() override
    {
        Level::getInstance()->setPlayScreen(nullptr);
        Level::destroy();
    }
};

}  // namespace

TEST_F(LevelTest, OneInstanceUntilDestroyedThenAFreshEmptyOne)
{
    Level* first = Level::getInstance();
    EXPECT_EQ(Level::getInstance(), first);
    Screen screen;
    first->setPlayScreen(&screen);
    first->setWidth(640);
    first->getActors().push_back(new TidalGameObject());
    first->addAutoTrigger("a");

    Level::destroy();
    Level::destroy();  // nothing left to destroy: harmless
    Level* fresh = Level::getInstance();
    EXPECT_TRUE(fresh->getActors().empty());
    EXPECT_TRUE(fresh->getTriggers().empty());
    EXPECT_TRUE(fresh->getPictures().empty());
    EXPECT_TRUE(fresh->getAutoTriggerIds().empty());
    EXPECT_EQ(fresh->getWidth(), 0);
    EXPECT_EQ(fresh->getPlayScreen(), nullptr);
    EXPECT_NE(fresh->getSea(), nullptr);
    EXPECT_NE(fresh->getHeroBoat(), nullptr);
    EXPECT_NE(fresh->getTimer(), nullptr);
    EXPECT_NE(fresh->getScore(), nullptr);
    EXPECT_NE(fresh->getTextGameObject(), nullptr);
    EXPECT_NE(fresh->getEssenceCombo(), nullptr);
    EXPECT_NE(fresh->getBackground()->getGraphic(), nullptr);
}

TEST_F(LevelTest, SetWidthReachesTheSea)
{
    Level* level = Level::getInstance();
    level->setWidth(1024);
    EXPECT_EQ(level->getWidth(), 1024);
    // The sea reaches 200 units beyond each end of the level.
    EXPECT_FLOAT_EQ(level->getSea()->getPointAt(1.0).x, 1224);
}

TEST_F(LevelTest, AutoTriggersWaitForThePlayScreenAndSkipMissingIds)
{
    Level* level = Level::getInstance();
    std::vector<std::string> log;
    addTrigger(new LoggingTrigger("first", log));
    addTrigger(new LoggingTrigger("third", log));
    // A second trigger of the same id: both listed, only the later one reachable.
    auto* later = new LoggingTrigger("third", log);
    addTrigger(later);
    EXPECT_EQ(level->getTriggers().size(), 3u);
    EXPECT_EQ(level->getTriggersById().at("third"), later);

    for (const char* id : {"first", "second", "third"})
        level->addAutoTrigger(id);
    level->fireAutoTriggers();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(level->getAutoTriggerIds().size(), 3u);

    Screen screen;
    level->setPlayScreen(&screen);
    testing::internal::CaptureStdout();
    level->fireAutoTriggers();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(level->getAutoTriggerIds().empty());
    EXPECT_TRUE(later->isTriggered());
}

TEST_F(LevelTest, PicturesLoadOnceAndClearWaitsForThem)
{
    const std::string path = writeImage();
    Level* level = Level::getInstance();
    auto* picture = new BitmapPicture(path, GraphicProperties(), nullptr, 0);
    level->getPictures()["white"] = picture;
    level->getPictures()["unknown"] = nullptr;  // what a lookup of a missing id leaves
    int deleted = 0;
    level->getActors().push_back(new CountedActor(deleted));
    level->getTriggers().push_back(new TidalTrigger());

    level->clear();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(level->getActors().size(), 1u);
    EXPECT_EQ(level->getPictures().size(), 2u);

    level->loadPictures();
    const unsigned texture = picture->getTexture();
    EXPECT_NE(texture, 0u);
    const unsigned names = BitmapPicture::getLastTextureName();
    level->loadPictures();
    EXPECT_EQ(picture->getTexture(), texture);
    EXPECT_EQ(BitmapPicture::getLastTextureName(), names);

    level->clear();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(level->getActors().empty());
    EXPECT_TRUE(level->getTriggers().empty());
    EXPECT_TRUE(level->getPictures().empty());
    EXPECT_FALSE(level->arePicturesLoaded());
    std::remove(path.c_str());
}

// Two halves of one backdrop (or thirty ids naming one file) are one decoding and one
// texture, lent to the other pictures; a missing file leaves each of its pictures without one.
TEST_F(LevelTest, PicturesOfOneFileShareOneTexture)
{
    const std::string path = writeImage("level_backdrop.png");
    Level* level = Level::getInstance();
    GraphicProperties right;
    right.setPosition(2048, 0);
    auto* west = new BitmapPicture(path, GraphicProperties(), nullptr, 0);
    auto* east = new BitmapPicture(path, right, nullptr, 0);
    auto* lost = new BitmapPicture("./no/such/image.png", GraphicProperties(), nullptr, 0);
    auto* lostToo = new BitmapPicture("./no/such/image.png", GraphicProperties(), nullptr, 0);
    level->getPictures() = {{"west", west}, {"east", east}, {"lost", lost}, {"lostToo", lostToo}};

    const std::size_t held = DecodedBudget::held();
    testing::internal::CaptureStdout();
    level->loadPictures();
    const std::string said = testing::internal::GetCapturedStdout();

    EXPECT_EQ(DecodedBudget::held() - held, 4u * 4 * 4) << "the file counts once in the decoded budget";
    EXPECT_NE(west->getTexture(), 0u);
    EXPECT_EQ(west->getTexture(), east->getTexture());
    for (BitmapPicture* half : {west, east}) {
        EXPECT_EQ(half->getWidth(), 4);
        EXPECT_EQ(half->getHeight(), 4);
    }
    EXPECT_EQ(lost->getTexture(), 0u);
    EXPECT_EQ(lostToo->getTexture(), 0u);
    std::size_t messages = 0;
    const std::string message = "Could not load the image \"./no/such/image.png\"";
    for (std::size_t at = said.find(message); at != std::string::npos; at = said.find(message, at + 1))
        ++messages;
    EXPECT_EQ(messages, 2u) << said;
    std::remove(path.c_str());
}

TEST_F(LevelTest, ClearDeactivatesActorsInThePlayScreen)
{
    Level* level = Level::getInstance();
    Screen screen;
    level->setPlayScreen(&screen);
    auto* actor = new TidalGameObject();
    actor->setGraphic(level->getBackground()->getGraphic());
    actor->setActive(true, &screen);
    level->getActors().push_back(actor);
    level->getActorsById()["a"] = actor;
    level->loadPictures();
    level->clear();
    EXPECT_TRUE(screen.getObjects().empty());
    EXPECT_TRUE(level->getActorsById().empty());
}

TEST_F(LevelTest, ALevelReadButNeverStartedIsStillFreed)
{
    int deleted = 0;
    Level::getInstance()->getActors().push_back(new CountedActor(deleted));
    Level::destroy();
    EXPECT_EQ(deleted, 1);
}
