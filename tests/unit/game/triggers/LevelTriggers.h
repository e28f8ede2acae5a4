#pragma once

#include <string>

#include "game/triggers/TidalTrigger.h"
#include "game/triggers/TriggerCatalogue.h"
#include "game/world/Level.h"

// A trigger of the catalogue, built as the level reader builds it and registered in the level
// under its id; the level owns it.
inline TidalTrigger* addLevelTrigger(const std::string& type, const std::string& id, const std::string& next = "",
                                     const TriggerProperties& properties = {})
{
    std::string typeName;
    TidalTrigger* trigger = createTrigger(type, typeName);
    trigger->setType(typeName);
    trigger->setId(id);
    trigger->setNextTriggerId(next);
    trigger->setProperties(properties);
    Level::getInstance()->getTriggers().push_back(trigger);
    Level::getInstance()->getTriggersById()[id] = trigger;
    return trigger;
}
