/*
 * Sets or flips the play screen's voice input from the "value" property; without a play screen it
 * does nothing.
 */
#include "game/triggers/SwitchInputTrigger.h"

#include "game/screens/PlayScreen.h"
#include "game/triggers/TriggerContext.h"

void SwitchInputTrigger::execute()
{
    PlayScreen* screen = trigger::playScreen();
    if (!screen)
        return;
    const std::string value = getProperty("value");
    screen->setVoiceInput(value.empty() ? !screen->isVoiceInputOn() : value == "true");
}
