/*
 * Carries a fixed outline for its owner and passes each contact on with the four positions
 * unchanged, or drops it when there is no owner. The shape is set apart from the graphic, which
 * holds no pictures.
 */
#include "game/world/CollisionDummy.h"

CollisionDummy::CollisionDummy(GameObject* owner)
    : owner(owner),
      outline(std::make_unique<Shape>(std::vector<Polygon>{Polygon({{0, -10}, {70, 0}, {85, 30},
                                                                     {0, 100}, {-85, 30},
                                                                     {-70, 0}, {0, -10}})})),
      emptyGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    useGraphicShape = false;
    shape = outline.get();
    graphic = emptyGraphic.get();
    setPosition(Position(0, 0));
}

void CollisionDummy::onCollision(GameObject* other, Position p1, Position p2, Position p3,
                                 Position p4)
{
    if (owner)
        owner->onCollision(other, p1, p2, p3, p4);
}
