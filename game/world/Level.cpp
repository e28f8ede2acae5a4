#include "game/world/Level.h"

#include <SDL_image.h>

#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/ImageCache.h"
#include "engine/graphics/Picture.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/EssenceCombo.h"
#include "game/world/FloatMovement.h"
#include "game/world/HeroBoat.h"
#include "game/world/Score.h"
#include "game/world/Sea.h"
#include "game/world/TextGameObject.h"
#include "game/world/Timer.h"

Level* Level::instance = nullptr;

namespace {

class LevelWorld : public FloatingWorld {
public:
    explicit LevelWorld(const Level& level) : level(level) {}
    Sea* getSea() const override { return level.getSea(); }
    float getWidth() const override { return level.getWidth(); }

private:
    const Level& level;
};

}  // namespace

Level* Level::getInstance()
{
    if (!instance)
        instance = new Level();
    return instance;
}

void Level::destroy()
{
    if (!instance)
        return;
    instance->clear();
    delete instance;
    instance = nullptr;
}

Level::Level()
    : backgroundGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    background.setGraphic(backgroundGraphic.get());
    sea = std::make_unique<Sea>(0, 0.0f, 256);
    floatingWorld = std::make_unique<LevelWorld>(*this);
    FloatMovement::setWorld(floatingWorld.get());
    heroBoat = std::make_unique<HeroBoat>();
    timer = std::make_unique<Timer>(-1);
    score = std::make_unique<Score>();
    textGameObject = std::make_unique<TextGameObject>();
    essenceCombo = std::make_unique<EssenceCombo>();
}

Level::~Level()
{
    // A level that was read but never started still owns what it read.
    release();
    kept.clear();
    FloatMovement::setWorld(nullptr);
    sea.reset();
    heroBoat.reset();
    essenceCombo.reset();
    textGameObject.reset();
    timer.reset();
    score.reset();
    background.setGraphic(nullptr);
    backgroundGraphic.reset();
}

void Level::setPictures(const BitmapTable& table)
{
    if (&table == &pictures)
        return;
    // Graphics read before may still show a replaced picture: it lives on with the level.
    for (const auto& [id, picture] : pictures) {
        const auto same = table.find(id);
        if (same == table.end() || same->second != picture)
            keep(picture);
    }
    pictures = table;
    // Their files decode while the rest of the level is read; loadPictures takes them.
    for (const auto& [id, picture] : pictures)
        if (picture)
            ImageCache::prefetch(picture->getPath());
}

void Level::setWidth(float w)
{
    width = w;
    sea->setWidth(w);
}

void Level::fireAutoTriggers()
{
    if (!playScreen)
        return;
    // Taken out first: a fired trigger may mark further triggers for the start.
    const std::list<std::string> ids = std::move(autoTriggerIds);
    autoTriggerIds.clear();
    for (const std::string& id : ids) {
        const auto found = triggersById.find(id);
        if (found != triggersById.end() && found->second)
            found->second->fire();
    }
}

void Level::loadPictures()
{
    if (picturesLoaded)
        return;
    // A level shows one image file as several pictures (the two halves of its backdrop, or
    // thirty ids naming one file): each file is decoded once, and its texture is made once and
    // lent to the others. A file that cannot be read is tried, and reported, per picture.
    std::map<std::string, SDL_Surface*> decoded;
    std::map<std::string, BitmapPicture*> owners;
    for (auto& [id, picture] : pictures) {
        if (!picture)
            continue;
        const auto owner = owners.find(picture->getPath());
        if (owner != owners.end()) {
            picture->borrowTexture(*owner->second);
            continue;
        }
        auto found = decoded.find(picture->getPath());
        if (found == decoded.end())
            found = decoded.emplace(picture->getPath(), ImageCache::take(picture->getPath())).first;
        if (found->second)
            picture->loadTexture(found->second);
        else
            picture->loadTexture();
        if (picture->getTexture() != 0)
            owners.emplace(picture->getPath(), picture);
    }
    for (auto& [path, image] : decoded)
        if (image)
            SDL_FreeSurface(image);
    picturesLoaded = true;
}

void Level::clear()
{
    if (picturesLoaded)
        release();
}

void Level::release()
{
    for (auto& [id, picture] : pictures) {
        if (!picture)
            continue;
        picture->unloadTexture();
        delete picture;
    }
    pictures.clear();
    for (TidalGameObject* actor : actors) {
        actor->setActive(false, playScreen);
        delete actor;
    }
    actors.clear();
    actorsById.clear();
    for (TidalTrigger* trigger : triggers)
        delete trigger;
    triggers.clear();
    triggersById.clear();
    picturesLoaded = false;
}

void Level::setBackgroundColor(Color color)
{
    GameManager::setClearColor(color);
}
