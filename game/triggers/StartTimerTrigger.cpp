/*
 * Starts the level timer, which a TimerTrigger can then watch.
 */
#include "game/triggers/StartTimerTrigger.h"

#include "game/world/Level.h"
#include "game/world/Timer.h"

void StartTimerTrigger::execute()
{
    Level::getInstance()->getTimer()->start();
}
