/*
 * Creates an essence at the scripted position, adds it to the level's actors and activates it on
 * the play screen.
 */
#include "game/triggers/SpawnEssenceTrigger.h"

#include <cstdlib>

#include "game/triggers/TriggerContext.h"
#include "game/world/Essence.h"
#include "game/world/Level.h"

void SpawnEssenceTrigger::execute()
{
    essenceType = trigger::elementFromName(getProperty("type"));
    // 0 stands for a missing or unknown name; randomElement then supplies 1, 2 or 4.
    if (essenceType == 0)
        essenceType = trigger::randomElement();
    const Position at(static_cast<float>(std::atof(getProperty("xPos").c_str())),
                      static_cast<float>(std::atof(getProperty("yPos").c_str())));
    Essence* essence = new Essence(essenceType);
    essence->setPosition(at);
    Level::getInstance()->getActors().push_back(essence);
    essence->setActive(true, Level::getInstance()->getPlayScreen());
}
