/*
 * Reaches the play screen through the level, so triggers need no link to it; helpers that find no
 * screen return null or do nothing.
 */
#include "game/triggers/TriggerContext.h"

#include <cstdlib>

#include "game/screens/PlayScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Level.h"

namespace trigger {

PlayScreen* playScreen()
{
    // The cast gives null when the level is run by a state of another kind.
    return dynamic_cast<PlayScreen*>(Level::getInstance()->getPlayScreen());
}

Wave* currentWave()
{
    PlayScreen* screen = playScreen();
    return screen ? screen->getCurrentWave() : nullptr;
}

void releaseCurrentWave()
{
    if (PlayScreen* screen = playScreen())
        screen->releaseCurrentWave();
}

void watchEveryFrame(TidalTrigger* t)
{
    if (GameState* screen = Level::getInstance()->getPlayScreen())
        screen->addObject(t);
}

void fireSuccessor(TidalTrigger& t)
{
    if (!t.getNextTriggerId().empty())
        t.fireById(t.getNextTriggerId());
}

int elementFromName(const std::string& name)
{
    if (name == "earth")
        return 1;
    if (name == "water")
        return 2;
    if (name == "air")
        return 4;
    return 0;
}

int randomElement()
{
    // Shifting 1 by 0, 1 or 2 gives 1, 2 or 4, the values that elementFromName uses.
    return 1 << (std::rand() % 3);
}

} // namespace trigger
