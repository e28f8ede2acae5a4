/*
 * Firing notes the start and registers for updates; each update then feeds the position to the
 * play screen until the time is over, when the successor fires instead.
 */
#include "game/triggers/WaveSustainTrigger.h"

#include <cstdlib>

#include "engine/core/GameClock.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/TriggerContext.h"

void WaveSustainTrigger::fire()
{
    if (triggered && !multiTrigger)
        return;
    trigger::watchEveryFrame(this);
    triggered = true;
    startTicks = GameClock::now();
}

void WaveSustainTrigger::update(uint32_t ticks)
{
    if (!triggered || !activity)
        return;
    const long long duration = std::atoi(getProperty("time").c_str());
    // Widened to 64 bits so that the sum cannot wrap. With a start of 1000 and a time of 500, the
    // first tick above 1500 ends it.
    if (static_cast<long long>(ticks) > static_cast<long long>(startTicks) + duration) {
        trigger::fireSuccessor(*this);
        activity = false;
        triggered = false;
        return;
    }
    if (PlayScreen* screen = trigger::playScreen())
        screen->frameUpdate(true, static_cast<float>(std::atof(getProperty("xRatio").c_str())),
                            static_cast<float>(std::atof(getProperty("yRatio").c_str())));
}
