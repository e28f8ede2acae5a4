/*
 * Gives an obstacle its optional float movement and its collision outline; it owns both, and the
 * inherited movement and shape merely point at them.
 */
#include "game/world/Obstacle.h"

#include "game/world/FloatMovement.h"

Obstacle::Obstacle(bool withFloat, float bounceRatio) : bounceRatio(bounceRatio)
{
    useGraphicShape = false;
    if (withFloat) {
        ownFloat = std::make_unique<FloatMovement>(0.3f, 0.5f, 0.0f, 45.0f, 30.0f, 70.0f, 0.0f);
        movement = ownFloat.get();
    }
}

Obstacle::~Obstacle() = default;

void Obstacle::setOutline(const Polygon& outline)
{
    outlineShape = std::make_unique<Shape>(std::vector<Polygon>{outline});
    shape = outlineShape.get();
}
