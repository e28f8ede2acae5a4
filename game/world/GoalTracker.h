#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"

class Essence;
class Level;
class TidalTrigger;

// Which of the level's goals the player is working on now, and where it is. A goal is a
// trigger's "goal" property: its text counts while the trigger waits for the player (a zone
// armed, a watcher watching). Of several such goals the one that started waiting last is the
// current one. Where it is: the place named by "goalTarget" (an actor's or a zone's id), else
// the trigger's own zone, else, for an essence watch, the floating essences of its element.
class GoalTracker {
public:
    // Whether a trigger can ever wait for the player, so that a goal on it can ever show.
    static bool canWait(const TidalTrigger& trigger);

    // Looks at the level's triggers and actors once; `from` is where the nearest of several
    // targets is measured from (the boat).
    void update(Level& level, const Position& from);

    bool hasGoal() const { return current != nullptr; }
    const std::string& getText() const { return text; }
    // False when the goal has no place, or its place is gone (an essence collected).
    bool getTarget(Position& target) const;
    // The essences the current goal asks for, still floating.
    const std::vector<Essence*>& getMarkedEssences() const { return marked; }

private:
    static bool waitsNow(const TidalTrigger& trigger);
    void findTargets(Level& level, const Position& from);
    // The zone's entrance nearest `from`, at the height of `from` kept inside the zone.
    static Position zonePoint(const TidalTrigger& zone, const Position& from);

    std::map<const TidalTrigger*, unsigned long> startedAt;
    unsigned long starts = 0;
    const TidalTrigger* current = nullptr;
    std::string text;
    bool targeted = false;
    Position target;
    std::vector<Essence*> marked;
};
