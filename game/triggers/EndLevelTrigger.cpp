/*
 * Passes the message, or the default it first stores, to the play screen, if there is one to end.
 */
#include "game/triggers/EndLevelTrigger.h"

#include "game/screens/PlayScreen.h"
#include "game/triggers/TriggerContext.h"

void EndLevelTrigger::fire()
{
    if (triggered || !activity)
        return;
    if (getProperty("message").empty())
        properties["message"] = "Bravo!";
    if (PlayScreen* screen = trigger::playScreen())
        screen->endLevel(getProperty("message"));
}
