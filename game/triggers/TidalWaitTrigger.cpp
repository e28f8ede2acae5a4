/*
 * Firing stamps the clock and starts a watch; a later update fires the successor.
 */
#include "game/triggers/TidalWaitTrigger.h"

#include <cstdlib>

#include "engine/core/GameClock.h"
#include "game/triggers/TriggerContext.h"

void TidalWaitTrigger::fire()
{
    if (triggered && !multiTrigger)
        return;
    triggered = true;
    startTicks = GameClock::now();
    done = 0;
    trigger::watchEveryFrame(this);
}

void TidalWaitTrigger::update(uint32_t ticks)
{
    const long long wait = std::atoi(getProperty("timeToWait").c_str());
    if (triggered && done == 0 && static_cast<long long>(ticks - startTicks) > wait)
        execute();
}

void TidalWaitTrigger::execute()
{
    // Set before the successor fires: a chain that leads back here resets it to 0 for a new wait,
    // which a later assignment would cancel.
    done = 1;
    trigger::fireSuccessor(*this);
}
