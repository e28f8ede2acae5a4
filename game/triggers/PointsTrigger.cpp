/*
 * Compares scores between watched frames, so gains of 3 and then 4 do not add up to reach 5.
 */
#include "game/triggers/PointsTrigger.h"

#include "game/world/Level.h"
#include "game/world/Score.h"

PointsTrigger::PointsTrigger() : lastScore(Level::getInstance()->getScore()->getValue())
{
}

void PointsTrigger::update(uint32_t)
{
    if (!isWatching())
        return;
    const int score = Level::getInstance()->getScore()->getValue();
    finishWhen(score >= threshold() + lastScore);
    lastScore = score;
}
