/*
 * Maps the type names of a level file to functions that build the matching triggers. createTrigger
 * looks the name up in one shared table and calls the function found there. A new trigger type
 * needs an entry in that table, or levels that name it get a plain relay instead, without any
 * error.
 */
#include "game/triggers/TriggerCatalogue.h"

#include <map>

#include "game/triggers/ChainTrigger.h"
#include "game/triggers/EndLevelTrigger.h"
#include "game/triggers/GotEssenceTrigger.h"
#include "game/triggers/PointsTrigger.h"
#include "game/triggers/ScoreTrigger.h"
#include "game/triggers/SoundTrigger.h"
#include "game/triggers/SpawnEssenceTrigger.h"
#include "game/triggers/StartTimerTrigger.h"
#include "game/triggers/SwitchInputTrigger.h"
#include "game/triggers/SwitchTriggerActivityTrigger.h"
#include "game/triggers/TextHideTrigger.h"
#include "game/triggers/TidalTextTrigger.h"
#include "game/triggers/TidalWaitTrigger.h"
#include "game/triggers/TimerTrigger.h"
#include "game/triggers/WaveDetectTrigger.h"
#include "game/triggers/WaveSustainTrigger.h"

namespace {

// Each instantiation has the same signature, so the table can hold them as plain function
// pointers. T must derive from TidalTrigger and have a default constructor.
template <class T>
TidalTrigger* make()
{
    return new T();
}

const std::map<std::string, TidalTrigger* (*)()>& catalogue()
{
    // Built on the first call and then kept, so lookups do not depend on the order of static
    // initialisation.
    static const std::map<std::string, TidalTrigger* (*)()> types = {
        {"TidalTrigger", make<TidalTrigger>},
        {"ChainTrigger", make<ChainTrigger>},
        {"EndLevelTrigger", make<EndLevelTrigger>},
        {"GotEssenceTrigger", make<GotEssenceTrigger>},
        {"PointsTrigger", make<PointsTrigger>},
        {"ScoreTrigger", make<ScoreTrigger>},
        {"SoundTrigger", make<SoundTrigger>},
        {"SpawnEssenceTrigger", make<SpawnEssenceTrigger>},
        {"StartTimerTrigger", make<StartTimerTrigger>},
        {"SwitchInputTrigger", make<SwitchInputTrigger>},
        {"SwitchTriggerActivityTrigger", make<SwitchTriggerActivityTrigger>},
        {"TextHideTrigger", make<TextHideTrigger>},
        {"TimerTrigger", make<TimerTrigger>},
        {"TidalTextTrigger", make<TidalTextTrigger>},
        {"TidalWaitTrigger", make<TidalWaitTrigger>},
        {"WaveDetectTrigger", make<WaveDetectTrigger>},
        {"WaveSustainTrigger", make<WaveSustainTrigger>},
    };
    return types;
}

} // namespace

// The trigger comes from new and nothing here keeps it, so the caller must take it over.
TidalTrigger* createTrigger(const std::string& type, std::string& typeName)
{
    const auto found = catalogue().find(type);
    if (found == catalogue().end()) {
        typeName = "TidalTrigger";
        return new TidalTrigger();
    }
    // The stored name can differ from getClassName: a SoundTrigger is stored as "SoundTrigger" but
    // answers "TidalTrigger".
    typeName = type;
    return found->second();
}
