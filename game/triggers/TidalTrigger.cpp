#include "game/triggers/TidalTrigger.h"

#include "engine/core/Console.h"
#include "game/world/Level.h"

namespace {

// Immediate chains run inside one call; a level whose triggers fire each other in a loop
// would never return. The nesting and the number of firings of one call are bounded.
constexpr int maxFiringsPerCall = 10000;
int firingDepth = 0;
int firingsThisCall = 0;
bool cutReported = false;

class Nesting {
public:
    Nesting() { ++firingDepth; }
    ~Nesting() { --firingDepth; }
};

bool chainMayGoOn(const std::string& id)
{
    if (firingDepth == 0) {
        firingsThisCall = 0;
        cutReported = false;
    }
    if (firingDepth < TidalTrigger::maxFiringDepth && firingsThisCall < maxFiringsPerCall)
        return true;
    if (!cutReported)
        Console::print("Trigger chain cut before firing \"" + id + "\": the level's triggers fire each other without end");
    cutReported = true;
    return false;
}

}  // namespace

void TidalTrigger::update(uint32_t)
{
}

void TidalTrigger::onCollision(GameObject* other, Position, Position, Position, Position)
{
    if (other && other->getClassName() == "HeroBoat" && activity)
        fire();
}

void TidalTrigger::setProperties(const TriggerProperties& table)
{
    if (&table != &properties)
        properties = table;
    multiTrigger = getProperty("multiTrigger") == "true";
}

void TidalTrigger::setZone(const Polygon& polygon)
{
    zoneShape = std::make_unique<Shape>(std::vector<Polygon>{polygon});
    shape = zoneShape.get();
    useGraphicShape = false;
    if (polygon.getVertices().size() < 3)
        return;
    zone = true;
    setPosition(Position(0, 0));
    zoneGraphic = std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr);
    graphic = zoneGraphic.get();
}

std::string TidalTrigger::getProperty(const std::string& name) const
{
    const auto found = properties.find(name);
    return found == properties.end() ? std::string() : found->second;
}

void TidalTrigger::fire()
{
    if (!activity && zone) {
        activity = true;
        return;
    }
    if (triggered && !multiTrigger) {
        zone = false;
        return;
    }
    execute();
    triggered = true;
    activity = false;
    if (!nextTriggerId.empty())
        fireById(nextTriggerId);
}

void TidalTrigger::fireById(const std::string& id)
{
    if (!chainMayGoOn(id))
        return;
    auto& table = Level::getInstance()->getTriggersById();
    const auto found = table.find(id);
    if (found == table.end() || !found->second) {
        if (missingReported.insert(id).second)
            Console::print("le trigger portant l'ID " + id + " n'existe pas! (ducon!)");
        return;
    }
    Nesting nesting;
    ++firingsThisCall;
    found->second->fire();
}
