/*
 * Firing starts a watch; subclasses test their value in update and pass the result to finishWhen,
 * which fires the successor and clears activity.
 */
#include "game/triggers/WatcherTrigger.h"

#include <cstdlib>

#include "game/triggers/TriggerContext.h"

void WatcherTrigger::fire()
{
    if (triggered && !multiTrigger)
        return;
    triggered = true;
    activity = true;
    trigger::watchEveryFrame(this);
}

int WatcherTrigger::threshold() const
{
    // A missing or non-numeric threshold counts as 0.
    return std::atoi(getProperty("threshold").c_str());
}

void WatcherTrigger::finishWhen(bool condition)
{
    if (nextTriggerId.empty() || !condition)
        return;
    trigger::fireSuccessor(*this);
    activity = false;
}
