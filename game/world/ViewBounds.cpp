/*
 * Reads the view rectangle from the game manager afresh on each call, keeping nothing between
 * calls.
 */
#include "game/world/ViewBounds.h"

#include "engine/core/GameManager.h"

ViewBounds ViewBounds::current()
{
    Position origin;
    ViewBounds view;
    GameManager::getInstance()->getViewRectangle().getBounds(origin, view.width, view.height);
    view.left = origin.x;
    view.bottom = origin.y;
    return view;
}
