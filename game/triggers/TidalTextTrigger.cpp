/*
 * Shows a text page on firing, then checks on each update for a key before firing its successor,
 * so the wait replaces the base class's immediate pass-on.
 */
#include "game/triggers/TidalTextTrigger.h"

#include "game/screens/PlayScreen.h"
#include "game/triggers/TriggerContext.h"
#include "game/world/Level.h"
#include "game/world/TextGameObject.h"

void TidalTextTrigger::fire()
{
    if (triggered && !multiTrigger)
        return;
    // A page without a successor has nothing to wait for, so it is not registered for updates.
    if (!nextTriggerId.empty())
        trigger::watchEveryFrame(this);
    triggered = true;
    activity = true;
    execute();
}

bool TidalTextTrigger::isLastPage() const
{
    if (nextTriggerId.empty())
        return true;
    auto& table = Level::getInstance()->getTriggersById();
    const auto found = table.find(nextTriggerId);
    return found != table.end() && found->second && found->second->getType() != "TidalTextTrigger";
}

void TidalTextTrigger::execute()
{
    TextGameObject* box = Level::getInstance()->getTextGameObject();
    box->show(isLastPage());
    if (!getProperty("instruction").empty())
        box->setInstruction(getProperty("instruction"));
    if (!getProperty("text").empty())
        box->setText(getProperty("text"));
}

void TidalTextTrigger::update(uint32_t)
{
    if (!triggered || !activity)
        return;
    PlayScreen* screen = trigger::playScreen();
    // A key counts only while the text box is at rest; -1 means that no key is pressed.
    if (screen && screen->getPressedKey() != -1 && Level::getInstance()->getTextGameObject()->isAtRest()) {
        trigger::fireSuccessor(*this);
        activity = false;
    }
}
