/*
 * Compares the level timer with the threshold on each update while the watch lasts.
 */
#include "game/triggers/TimerTrigger.h"

#include "game/world/Level.h"
#include "game/world/Timer.h"

void TimerTrigger::update(uint32_t)
{
    if (isWatching())
        finishWhen(Level::getInstance()->getTimer()->getValue() <= threshold());
}
