/*
 * Tests the total score, so points won before watching began count too.
 */
#include "game/triggers/ScoreTrigger.h"

#include "game/world/Level.h"
#include "game/world/Score.h"

void ScoreTrigger::update(uint32_t)
{
    if (isWatching())
        finishWhen(Level::getInstance()->getScore()->getValue() >= threshold());
}
