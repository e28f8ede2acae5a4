/*
 * Picks the waiting trigger whose wait began last, then works out the place to point the player
 * to. Each update numbers new waits, chooses the highest number and passes the winner on to the
 * target search, whose results the getters hand out until the next update. The current trigger and
 * the marked essences are plain pointers to objects the level holds, so they must not be used once
 * those are deleted.
 */
#include "game/world/GoalTracker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/graphics/Shape.h"
#include "game/triggers/TidalTrigger.h"
#include "game/triggers/TriggerContext.h"
#include "game/world/Essence.h"
#include "game/world/Level.h"

namespace {

// The types that, once fired, watch for something the player does.
const std::set<std::string> watchingTypes = {"GotEssenceTrigger", "PointsTrigger", "ScoreTrigger", "TimerTrigger",
                                             "WaveDetectTrigger"};

// How far inside a zone its entrance is pointed at.
const float entranceInset = 60;

} // namespace

bool GoalTracker::canWait(const TidalTrigger& trigger)
{
    return trigger.hasZone() || watchingTypes.count(trigger.getType()) > 0;
}

bool GoalTracker::waitsNow(const TidalTrigger& trigger)
{
    // A zone waits as soon as it is active, fired or not; a watcher must also have been fired.
    if (trigger.hasZone())
        return trigger.getActivity();
    return watchingTypes.count(trigger.getType()) && trigger.isTriggered() && trigger.getActivity();
}

void GoalTracker::update(Level& level, const Position& from)
{
    // Rebuilt on every update, so a trigger that stops waiting loses its number and gets a new,
    // higher one if it waits again.
    std::map<const TidalTrigger*, unsigned long> still;
    current = nullptr;
    unsigned long latest = 0;
    for (const TidalTrigger* t : level.getTriggers()) {
        if (t->getProperty("goal").empty() || !canWait(*t) || !waitsNow(*t))
            continue;
        const auto known = startedAt.find(t);
        // Numbers begin at 1, above the initial latest of 0. When two triggers start in the same
        // update, the one further down the list gets the higher number and wins.
        const unsigned long start = known != startedAt.end() ? known->second : ++starts;
        still[t] = start;
        if (start > latest) {
            latest = start;
            current = t;
        }
    }
    startedAt.swap(still);
    text = current ? current->getProperty("goal") : std::string();
    findTargets(level, from);
}

bool GoalTracker::getTarget(Position& where) const
{
    if (targeted)
        where = target;
    return targeted;
}

void GoalTracker::findTargets(Level& level, const Position& from)
{
    targeted = false;
    marked.clear();
    if (!current)
        return;
    const std::string named = current->getProperty("goalTarget");
    if (!named.empty()) {
        const auto actor = level.getActorsById().find(named);
        const auto zone = level.getTriggersById().find(named);
        if (actor != level.getActorsById().end() && actor->second && actor->second->getPosition()) {
            auto* essence = dynamic_cast<Essence*>(actor->second);
            // An essence no longer floating leaves the goal without a place; the trigger's own
            // zone is not tried instead.
            if (essence && essence->getState() != Essence::Floating)
                return;
            if (essence)
                marked.push_back(essence);
            target = *actor->second->getPosition();
            targeted = true;
        } else if (zone != level.getTriggersById().end() && zone->second && zone->second->hasZone()) {
            target = zonePoint(*zone->second, from);
            targeted = true;
        }
        return;
    }
    if (current->hasZone()) {
        target = zonePoint(*current, from);
        targeted = true;
        return;
    }
    if (current->getType() != "GotEssenceTrigger")
        return;
    const int wanted = trigger::elementFromName(current->getProperty("type"));
    float nearest = std::numeric_limits<float>::max();
    for (TidalGameObject* actor : level.getActors()) {
        auto* essence = dynamic_cast<Essence*>(actor);
        // A wanted element of 0 accepts every essence.
        if (!essence || essence->getState() != Essence::Floating || !essence->getPosition() ||
            (wanted != 0 && essence->getType() != wanted))
            continue;
        marked.push_back(essence);
        // Only the horizontal distance counts, and all matching essences stay marked, not just the
        // nearest.
        const float d = std::fabs(essence->getPosition()->x - from.x);
        if (d < nearest) {
            nearest = d;
            target = *essence->getPosition();
            targeted = true;
        }
    }
}

Position GoalTracker::zonePoint(const TidalTrigger& zone, const Position& from)
{
    // The limits start inside out, so a zone without vertices leaves left above right and is
    // caught below.
    float left = std::numeric_limits<float>::max(), right = -left, bottom = left, top = -left;
    if (const Shape* shape = zone.getShape())
        for (const Polygon& polygon : shape->getPolygons())
            for (const Position& v : polygon.getVertices()) {
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                bottom = std::min(bottom, v.y);
                top = std::max(top, v.y);
            }
    if (left > right)
        return from;
    // Its entrance on the boat's side: a zone may be wider than the screen.
    const float inset = std::min(entranceInset, (right - left) / 2);
    // With a zone from 0 to 400 and the boat at -500, x becomes 60. A zone 80 wide has an inset of
    // 40, so both limits meet at its middle.
    return Position(std::clamp(from.x, left + inset, right - inset), std::clamp(from.y, bottom, top));
}
