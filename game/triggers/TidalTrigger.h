#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"

#include "game/world/TidalGameObject.h"

using TriggerProperties = std::map<std::string, std::string>;

// A scripted event of a level: waits to be fired, does its one thing (execute), then fires
// the trigger named as its successor. The base type does nothing of its own: it relays, or
// waits in its zone for the hero boat.
class TidalTrigger : public TidalGameObject {
public:
    TidalTrigger() = default;
    void update(uint32_t ticks) override;
    void onCollision(GameObject* other, Position p1, Position p2, Position p3, Position p4) override;
    std::string getClassName() const override { return "TidalTrigger"; }
    virtual void setProperties(const TriggerProperties& table);
    virtual void fire();
    virtual void execute() {}
    // Whether a firing of this trigger never fires a successor at once: it starts a watch or
    // a wait, arms a zone, or ends the level. Such a trigger between two firings of another
    // is never a circle; the level checker and the firing loop both ask this.
    virtual bool waitsWhenFired() const { return zone; }

    bool hasZone() const { return zone; }
    void setHasZone(bool flag) { zone = flag; }
    bool getActivity() const { return activity; }
    void setActivity(bool flag) { activity = flag; }
    bool isTriggered() const { return triggered; }
    bool isMultiTrigger() const { return multiTrigger; }
    const std::string& getNextTriggerId() const { return nextTriggerId; }
    void setNextTriggerId(const std::string& id) { nextTriggerId = id; }
    const std::string& getType() const { return type; }
    void setType(const std::string& t) { type = t; }
    // Makes the polygon the trigger's contact outline. With three points or more it is a
    // zone: the trigger is placed at the origin and given an empty graphic; with fewer the
    // trigger can only be fired by others.
    void setZone(const Polygon& polygon);
    // A property's value; the empty text when it was not given.
    std::string getProperty(const std::string& name) const;
    const TriggerProperties& getProperties() const { return properties; }

    // Fires the level's trigger of that id, or says on the console that there is none: the
    // first time this trigger asks for that id only, since a repeating trigger would
    // otherwise say it on every firing.
    void fireById(const std::string& id);
    // How deep successors fired from inside actions (a chain's next properties) may nest
    // within one call before the chain is cut; a trigger's own successor adds no depth.
    static constexpr int maxFiringDepth = 256;
    // How many triggers one call may fire in all before the chain is cut.
    static constexpr int maxFiringsPerCall = 1000000;

protected:
    TriggerProperties properties;
    bool zone = false;
    bool multiTrigger = false;
    bool triggered = false;
    std::string nextTriggerId;
    std::string type;
    bool activity = false;

    // Hands the successor to the loop that fired this trigger, which fires it once this
    // trigger's firing has returned; fires it at once when no loop is running this trigger.
    void passOn(const std::string& id);

private:
    // The level's trigger of that id, or null with the console line.
    TidalTrigger* find(const std::string& id);
    // Whether firing `next` now keeps the chain within its limits; says once why not.
    static bool mayFire(TidalTrigger& next);

    std::set<std::string> missingReported;
    bool cutReported = false;
    std::unique_ptr<Shape> zoneShape;
    std::unique_ptr<Graphic> zoneGraphic;
};
