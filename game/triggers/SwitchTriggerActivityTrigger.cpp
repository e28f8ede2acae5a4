/*
 * Looks the target up by id in the level's table and changes its activity flag without firing it;
 * an unknown id is ignored silently.
 */
#include "game/triggers/SwitchTriggerActivityTrigger.h"

#include "game/world/Level.h"

void SwitchTriggerActivityTrigger::execute()
{
    auto& table = Level::getInstance()->getTriggersById();
    const auto found = table.find(getProperty("trigger"));
    if (found == table.end() || !found->second)
        return;
    TidalTrigger* target = found->second;
    const std::string value = getProperty("value");
    target->setActivity(value.empty() ? !target->getActivity() : value == "true");
}
