#include "game/triggers/WaveDetectTrigger.h"

#include <cstdlib>

#include "engine/core/GameManager.h"
#include "game/triggers/TriggerContext.h"
#include "game/world/Level.h"
#include "game/world/Wave.h"

void WaveDetectTrigger::fire()
{
    if (triggered && !multiTrigger)
        return;
    triggered = true;
    trigger::watchEveryFrame(this);
    activity = true;
    // Only a wave of the voice to come counts: the one still up from the last lesson's note,
    // tall and carried on by the sea after the voice has stopped, would pass this one alone.
    trigger::releaseCurrentWave();
}

float WaveDetectTrigger::bound(const char* name, float fallback) const
{
    const std::string value = getProperty(name);
    return value.empty() ? fallback : static_cast<float>(std::atof(value.c_str()));
}

void WaveDetectTrigger::update(uint32_t)
{
    if (!triggered || !activity)
        return;
    Wave* wave = trigger::currentWave();
    if (!wave)
        return;
    Position left;
    float width = 0, viewHeight = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(left, width, viewHeight);
    const float levelHeight = Level::getInstance()->getHeight();
    // Fractions of the view, measured from its left edge: scaling the edges' coordinates
    // themselves would put the area off screen once the camera has moved.
    const float xLow = left.x + width * bound("xMin", 0), xHigh = left.x + width * bound("xMax", 1);
    const float yLow = levelHeight * bound("yMin", 0), yHigh = levelHeight * bound("yMax", 1);
    const Position crest = wave->getPosition();
    const bool inside = xLow <= crest.x && crest.x <= xHigh && yLow <= crest.y && crest.y <= yHigh;
    if (!nextTriggerId.empty() && inside) {
        trigger::fireSuccessor(*this);
        activity = false;
        triggered = false;
    }
}
