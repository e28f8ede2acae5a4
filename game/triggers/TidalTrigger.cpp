#include "game/triggers/TidalTrigger.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Console.h"
#include "game/world/Level.h"

namespace {

// Immediate chains run inside one call. A trigger's own successor is fired by the loop that
// fired it, once it has returned: a straight chain of any length takes no more stack than one
// trigger. Successors fired from inside an action (a chain's next properties) nest, and the
// nesting is bounded; so is the number of firings of one call.
int firingsThisCall = 0;

// The trigger a firing loop is running, and the successor it passed on once it was done.
struct Frame {
    const TidalTrigger* running;
    std::string next;
    bool passed = false;
};
std::vector<Frame> frames;

// The triggers that led to the one firing now, in the current call: one of them fired again
// is a loop that would never end.
std::vector<const TidalTrigger*> path;
std::unordered_map<const TidalTrigger*, int> onPath;

void enter(const TidalTrigger* t)
{
    path.push_back(t);
    ++onPath[t];
}

void leaveTo(size_t length)
{
    while (path.size() > length) {
        if (--onPath[path.back()] == 0)
            onPath.erase(path.back());
        path.pop_back();
    }
}

// A trigger that fired a second time within one chain, and would act again at once, closes a
// loop. One that only starts its wait again (wait 3 s, spawn, the same wait) does not.
bool closesALoop(const TidalTrigger& t)
{
    return onPath.count(&t) && (!t.isTriggered() || t.isMultiTrigger()) && !t.waitsWhenFired();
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
        passOn(nextTriggerId);
}

void TidalTrigger::passOn(const std::string& id)
{
    if (!frames.empty() && frames.back().running == this && !frames.back().passed) {
        frames.back().next = id;
        frames.back().passed = true;
        return;
    }
    fireById(id);
}

TidalTrigger* TidalTrigger::find(const std::string& id)
{
    auto& table = Level::getInstance()->getTriggersById();
    const auto found = table.find(id);
    if (found != table.end() && found->second)
        return found->second;
    if (missingReported.insert(id).second)
        Console::print("le trigger portant l'ID " + id + " n'existe pas! (ducon!)");
    return nullptr;
}

bool TidalTrigger::mayFire(TidalTrigger& next)
{
    std::string why;
    if (closesALoop(next))
        why = "the level's triggers fire each other in a circle";
    else if (static_cast<int>(frames.size()) >= maxFiringDepth)
        why = "triggers set off from chains nest deeper than " + std::to_string(maxFiringDepth);
    else if (firingsThisCall >= maxFiringsPerCall)
        why = "more than " + std::to_string(maxFiringsPerCall) + " triggers fire at once";
    if (why.empty())
        return true;
    if (!next.cutReported)
        Console::print("Trigger chain cut before firing \"" + next.getId() + "\": " + why);
    next.cutReported = true;
    return false;
}

void TidalTrigger::fireById(const std::string& id)
{
    if (frames.empty()) {
        firingsThisCall = 0;
        leaveTo(0);
        enter(this);
    }
    const size_t pathLength = path.size();
    TidalTrigger* from = this;
    std::string nextId = id;
    while (TidalTrigger* next = from->find(nextId)) {
        if (!mayFire(*next))
            break;
        enter(next);
        ++firingsThisCall;
        frames.push_back({next, "", false});
        next->fire();
        const Frame done = frames.back();
        frames.pop_back();
        if (!done.passed)
            break;
        from = next;
        nextId = done.next;
    }
    leaveTo(pathLength);
}
