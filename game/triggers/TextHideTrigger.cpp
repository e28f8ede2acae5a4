/*
 * Hides the level's one text box, whichever trigger filled it.
 */
#include "game/triggers/TextHideTrigger.h"

#include "game/world/Level.h"
#include "game/world/TextGameObject.h"

void TextHideTrigger::execute()
{
    Level::getInstance()->getTextGameObject()->hide();
}
