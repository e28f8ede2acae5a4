/*
 * Remembers the newest essence when fired, then compares it every frame, so an essence already in
 * the bar does not count.
 */
#include "game/triggers/GotEssenceTrigger.h"

#include "game/triggers/TriggerContext.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Level.h"

void GotEssenceTrigger::setProperties(const TriggerProperties& table)
{
    TidalTrigger::setProperties(table);
    wantedType = trigger::elementFromName(getProperty("type"));
}

int GotEssenceTrigger::newestType()
{
    for (Essence* essence : Level::getInstance()->getEssenceCombo()->getSlots())
        if (essence)
            return essence->getType();
    return -1;
}

void GotEssenceTrigger::fire()
{
    if (triggered && !multiTrigger)
        return;
    lastType = newestType();
    trigger::watchEveryFrame(this);
    triggered = true;
    activity = true;
}

void GotEssenceTrigger::update(uint32_t)
{
    if (!triggered || !activity)
        return;
    const int type = newestType();
    if (type == -1)
        return;
    // A second essence of the same element goes unnoticed, even if the bar was empty in between,
    // because an empty bar leaves lastType unchanged.
    if ((wantedType == 0 || type == wantedType) && type != lastType) {
        trigger::fireSuccessor(*this);
        activity = false;
        triggered = false;
    }
    lastType = type;
}
