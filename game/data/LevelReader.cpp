// The level file: fills the Level world with what a "level" element describes.
#include <functional>
#include <map>

#include "engine/core/Console.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"
#include "game/data/XmlLoader.h"
#include "game/triggers/TidalTrigger.h"
#include "game/triggers/TriggerCatalogue.h"
#include "game/world/Essence.h"
#include "game/world/FloatMovement.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Obstacle.h"
#include "game/world/PirateBoat.h"
#include "game/world/Sea.h"
#include "game/world/Timer.h"

namespace {

using Element = XmlLoader::Element;

// The level takes what the readers built around an object: its graphic with the
// animations made for it (bitmaps belong to the bitmap table), its movement and its
// children, all the way down.
void keepGraphic(Graphic* graphic)
{
    if (!graphic)
        return;
    // Only the animations are kept along with the graphic. Keeping a plain bitmap here as well
    // would give it two owners, because the level's bitmap table already holds it. The class name
    // tells the two apart.
    Level* level = Level::getInstance();
    level->keep(graphic);
    for (Picture* picture : graphic->getPictures())
        if (picture->getClassName() == "StripedAnimatedBitmapPicture")
            level->keep(picture);
}

// Works from an object that is completely read, since a part attached later would be missed. The
// object itself is not kept here: the caller does that, or puts it among the actors. Each child,
// by contrast, is kept by this call, after its own parts.
void keepParts(GameObject& object)
{
    keepGraphic(object.getGraphic());
    Level::getInstance()->keep(object.getMovement());
    for (GameObject* child : object.getChildren()) {
        keepParts(*child);
        Level::getInstance()->keep(child);
    }
}

// Colour children of an element, each passed to the setter that its name selects.
void readColors(const Element& e, const std::function<void(const Color&)>& line,
                const std::function<void(const Color&)>& fill)
{
    XmlLoader::forEachChild(e, [&](const Element& child, const std::string& name) {
        if (name == "lineColor")
            line(XmlLoader::readColor(child));
        else if (name == "fillColor")
            fill(XmlLoader::readColor(child));
    });
}

void readSky(const Element& e)
{
    XmlLoader::forEachChild(e, [](const Element& child, const std::string& name) {
        if (name == "fillColor")
            Level::getInstance()->setBackgroundColor(XmlLoader::readColor(child));
    });
}

// Adjusts the sea that the Level already has instead of making one, so there is nothing here to
// hand over for keeping.
void readSea(const Element& e)
{
    Sea* sea = Level::getInstance()->getSea();
    sea->setSeaLevel(XmlLoader::real(e, "height"));
    sea->setSwellAmplitude(XmlLoader::real(e, "waveAmplitude"));
    sea->setSwellSpeed(XmlLoader::real(e, "waveSpeed"));
    readColors(e, [sea](const Color& c) { sea->setLineColor(c); },
               [sea](const Color& c) { sea->setFillColor(c); });
}

void readHeroBoat(const Element& e)
{
    HeroBoat* boat = Level::getInstance()->getHeroBoat();
    boat->setPosition(XmlLoader::readPoint(e));
    readColors(e, [boat](const Color& c) { boat->setLineColor(c); },
               [boat](const Color& c) { boat->setFillColor(c); });
    XmlLoader::forEachChild(e, [boat](const Element& child, const std::string& name) {
        if (name == "floatMovement") {
            FloatMovement* floating = XmlLoader::readFloatMovement(child);
            // The boat belongs to the Level from the start and does not pass through keepParts, so
            // its new movement is handed over here.
            Level::getInstance()->keep(floating);
            boat->setMovement(floating);
        }
    });
}

void readBackground(const Element& e)
{
    Level* level = Level::getInstance();
    TidalGameObject* background = level->getBackground();
    // Images and animations join the background's own graphic, while each "gameObject" becomes a
    // child with its own graphic and parts.
    XmlLoader::forEachChild(e, [level, background](const Element& child, const std::string& name) {
        if (name == "image") {
            XmlLoader::readImage(child, level->getPictures(), *background->getGraphic());
        } else if (name == "animation") {
            StripedAnimatedBitmapPicture* animation = XmlLoader::readAnimation(child, level->getPictures());
            // The background is not run through keepParts, so an animation added straight to its
            // graphic has to be kept at this point.
            level->keep(animation);
            background->getGraphic()->addPicture(animation);
        } else if (name == "gameObject") {
            TidalGameObject* object = XmlLoader::readGameObject(child, level->getPictures());
            // Keeps what hangs below the object first, then the object itself on the next line;
            // together they cover the whole subtree.
            keepParts(*object);
            level->keep(object);
            background->addChild(object);
        }
    });
}

// Starts from the id the actor already carries, so that an element without an "id" leaves that one
// in place instead of blanking it.
void idIfGiven(const Element& e, TidalGameObject& actor)
{
    std::string id = actor.getId();
    XmlLoader::textIfGiven(e, "id", id);
    actor.setId(id);
}

TidalGameObject* readPirate(const Element& e)
{
    auto* pirate = new PirateBoat();
    pirate->setPosition(XmlLoader::readPoint(e));
    idIfGiven(e, *pirate);
    XmlLoader::forEachChild(e, [pirate](const Element& child, const std::string& name) {
        if (name == "floatMovement")
            pirate->setMovement(XmlLoader::readFloatMovement(child));
    });
    return pirate;
}

// The element mask of each essence type name: earth 1, water 2, air 4.
const std::map<std::string, int> essenceMasks = {
    {"earth", 1}, {"water", 2}, {"air", 4}, {"earth_water", 3}, {"water_air", 6}, {"air_earth", 5},
};

// Only the exact names in essenceMasks count: "earth_water" gives 1 + 2 = 3, but "water_earth" is
// unknown. An unknown type costs the level this one essence and a console line; the null result
// makes readActors pass over it and read on.
TidalGameObject* readEssence(const Element& e)
{
    const std::string type = XmlLoader::text(e, "type");
    const auto mask = essenceMasks.find(type);
    if (mask == essenceMasks.end()) {
        Console::print("Essence of unknown type \"" + type + "\" left out of the level");
        return nullptr;
    }
    auto* essence = new Essence(mask->second);
    essence->setPosition(XmlLoader::readPoint(e));
    idIfGiven(e, *essence);
    return essence;
}

// Null means that there is nothing to add: either the element is of no known kind, which is passed
// over silently, or its reader refused it.
TidalGameObject* readActor(const Element& e, const std::string& name)
{
    if (name == "obstacle") {
        Obstacle* obstacle = XmlLoader::readObstacle(e, Level::getInstance()->getPictures());
        keepParts(*obstacle);
        return obstacle;
    }
    if (name == "pirate")
        return readPirate(e);
    if (name == "essence")
        return readEssence(e);
    return nullptr;
}

void readActors(const Element& e)
{
    Level* level = Level::getInstance();
    XmlLoader::forEachChild(e, [level](const Element& child, const std::string& name) {
        TidalGameObject* actor = readActor(child, name);
        if (!actor)
            return;
        level->getActors().push_back(actor);
        // Actors without an id stay out of the lookup, where they would all compete for the one
        // empty key. When two actors share an id, both are in the list, but the lookup finds the
        // later one.
        if (!actor->getId().empty())
            level->getActorsById()[actor->getId()] = actor;
    });
}

void readTriggers(const Element& e)
{
    Level* level = Level::getInstance();
    XmlLoader::forEachChild(e, [level](const Element& child, const std::string& name) {
        if (name != "trigger")
            return;
        TidalTrigger* trigger = XmlLoader::readTrigger(child);
        level->getTriggers().push_back(trigger);
        // The same rule as for actors: a trigger without an id is only in the list, and of two
        // with the same id the later one is found by it.
        if (!trigger->getId().empty())
            level->getTriggersById()[trigger->getId()] = trigger;
    });
}

// Called for each child of the level element in file order. "resources" sets the Level's bitmap
// table, and "background" and "actors" look their pictures up in it, so it must stand before them
// in the file. Elements of other names are ignored.
void readSection(const Element& child, const std::string& name)
{
    Level* level = Level::getInstance();
    if (name == "resources")
        level->setPictures(XmlLoader::readResources(child));
    else if (name == "sky")
        readSky(child);
    else if (name == "sea")
        readSea(child);
    else if (name == "heroBoat")
        readHeroBoat(child);
    else if (name == "background")
        readBackground(child);
    else if (name == "actors")
        readActors(child);
    else if (name == "triggers")
        readTriggers(child);
}

}  // namespace

// The level's own attributes are applied before its children, so the section readers work on a
// Level whose size and timer are already set.
void XmlLoader::readLevel(const Element& e)
{
    Level* level = Level::getInstance();
    level->setRead();
    level->setWidth(real(e, "width"));
    level->setHeight(real(e, "height"));
    level->getTimer()->setDuration(integer(e, "timer"));
    forEachChild(e, readSection);
}

// The table comes by value, which copies the map but not the pictures: the obstacle's graphics
// point at the same bitmaps as the caller's table. Nothing is given to the Level here; readActor
// does that with keepParts once the obstacle is whole.
Obstacle* XmlLoader::readObstacle(const Element& e, BitmapTable table)
{
    auto* obstacle = new Obstacle(false, 0);
    obstacle->setPosition(readPoint(e));
    obstacle->setBounceRatio(real(e, "bounceRatio"));
    obstacle->setId(text(e, "id"));
    Polygon outline;
    forEachChild(e, [obstacle, &outline, &table](const Element& child, const std::string& name) {
        if (name == "point")
            outline.addVertex(readPoint(child));
        else if (name == "graphic")
            obstacle->setGraphic(readGraphic(child, table));
        else if (name == "gameObject")
            obstacle->addChild(readGameObject(child, table));
        else if (name == "floatMovement")
            obstacle->setMovement(readFloatMovement(child));
    });
    // Set after the loop because the points may stand between other children; their order in the
    // file is the order of the vertices.
    obstacle->setOutline(outline);
    return obstacle;
}

TidalTrigger* XmlLoader::readTrigger(const Element& e)
{
    std::string typeName;
    // createTrigger also fills typeName, and that name, not the attribute's text, is stored as the
    // trigger's type.
    TidalTrigger* trigger = createTrigger(text(e, "type"), typeName);
    trigger->setType(typeName);
    trigger->setId(text(e, "id"));
    // The successor is stored as an id and not looked up here, so it may name a trigger that comes
    // further down the file.
    trigger->setNextTriggerId(text(e, "nextTriggerId"));
    Polygon zone;
    TriggerProperties properties;
    forEachChild(e, [&zone, &properties](const Element& child, const std::string& name) {
        if (name == "point")
            zone.addVertex(readPoint(child));
        else if (name == "property")
            properties[text(child, "name")] = text(child, "value");
    });
    // Properties are gathered first and handed over in one go; when a name occurs twice, the later
    // value wins.
    trigger->setProperties(properties);
    // The Level gets the id and not the trigger, which readTriggers enters in its tables only
    // after this function returns. The id must therefore be set by now, and can be looked up only
    // later.
    if (flag(e, "autoTrigger"))
        Level::getInstance()->addAutoTrigger(trigger->getId());
    trigger->setZone(zone);
    return trigger;
}
