#include "game/triggers/ChainTrigger.h"

void ChainTrigger::execute()
{
    // Copied first: a successor may change this trigger's properties while it runs.
    const TriggerProperties table = properties;
    for (const auto& [name, value] : table)
        if (name.compare(0, 4, "next") == 0)
            fireById(value);
}
