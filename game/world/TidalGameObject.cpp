/*
 * Each update moves the object, draws its graphic there and then updates the children inside the
 * object's frame, so a child is placed relative to a parent that has already moved. The same
 * frame, without the scale, turns the own shape into the outline used for collisions.
 */
#include "game/world/TidalGameObject.h"

#include <GL/gl.h>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "engine/motion/Movement.h"

void TidalGameObject::update(uint32_t ticks)
{
    move();
    drawGraphic();
    updateChildren(ticks);
}

void TidalGameObject::move()
{
    if (!movement || !position)
        return;
    movement->apply(*position);
    // Only a FloatMovement, known by its class name, also turns the graphic, and it does so from
    // the position just updated.
    if (graphic && movement->getClassName() == "FloatMovement")
        movement->applyRotation(graphic->getProperties().getRotation(), *position);
}

// The graphic's own position stays an offset from the object: it is restored exactly after
// drawing, so no rounding creeps in frame after frame.
void TidalGameObject::drawGraphic()
{
    if (!graphic)
        return;
    if (!position) {
        graphic->draw();
        return;
    }
    // A reference, so the translation reaches the graphic itself; hence the saved copy.
    Position& offset = graphic->getProperties().getPosition();
    const Position saved = offset;
    offset.translate(position->x, position->y);
    graphic->draw();
    offset = saved;
}

void TidalGameObject::updateChildren(uint32_t ticks)
{
    if (children.empty())
        return;
    const bool framed = position || graphic;
    if (framed) {
        float m[16];
        frame(true).getMatrix(m);
        // The matrix is for the children alone; the pop below is under the same condition, so the
        // stack stays balanced.
        glPushMatrix();
        glMultMatrixf(m);
    }
    if (childrenNeedSort) {
        children.sort(GameObject::drawsBefore);
        childrenNeedSort = false;
    }
    updateChildrenInPlace(ticks);
    if (framed)
        glPopMatrix();
}

GraphicProperties TidalGameObject::frame(bool scaled) const
{
    // The graphic's own position is not part of the frame, so its offset shifts neither the
    // children nor the collision shape.
    GraphicProperties placement;
    if (position)
        placement.position = *position;
    if (graphic) {
        placement.rotation = graphic->getProperties().getRotation();
        if (scaled)
            placement.scale = graphic->getProperties().getScale();
    }
    return placement;
}

Shape* TidalGameObject::getCollisionShape()
{
    if (useGraphicShape)
        return GameObject::getCollisionShape();
    if (!position || !graphic || !shape)
        return nullptr;
    float m[16];
    frame(false).getMatrix(m);
    Shape* world = new Shape();
    for (const Polygon& polygon : shape->getPolygons()) {
        std::vector<Position> turned;
        turned.reserve(polygon.getVertices().size());
        for (const Position& v : polygon.getVertices())
            turned.push_back(GraphicProperties::map(m, v));
        // Built afresh, so the centres are those of the world outline.
        world->addPolygon(Polygon(turned));
    }
    // A new shape on each call; the object keeps no pointer to it.
    return world;
}
