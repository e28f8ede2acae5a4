/*
 * Draws its children relative to the view's corner, so they stay put on screen. The shift lasts
 * for one update only: it is made through the GL matrix when zoomed, otherwise in the position,
 * and undone after drawing.
 */
#include "game/world/HudLayer.h"

#include <GL/gl.h>

#include "engine/core/GameManager.h"

HudLayer::HudLayer()
{
    setPosition(Position(0, 0));
}

void HudLayer::update(uint32_t ticks)
{
    GameManager* manager = GameManager::getInstance();
    Position corner;
    float width = 0, height = 0;
    manager->getViewRectangle().getBounds(corner, width, height);
    // Only the vertical zoom decides: at 1 or less the display is moved, never scaled.
    const bool scaled = manager->getZoomY() > 1;
    if (scaled) {
        glPushMatrix();
        // Comes before the scaling, so the corner is not multiplied by the zoom.
        glTranslatef(corner.x, corner.y, 0);
        glScalef(manager->getZoomX(), manager->getZoomY(), 1);
    } else {
        position->translate(corner.x, corner.y);
    }
    GameObject::update(ticks);
    if (scaled)
        glPopMatrix();
    else
        position->translate(-corner.x, -corner.y);
}
