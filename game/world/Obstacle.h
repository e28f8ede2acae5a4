#pragma once

#include <memory>

#include "engine/graphics/Shape.h"
#include "game/world/TidalGameObject.h"

class FloatMovement;

// Something the hero boat bounces off; the bounce ratio says how hard.
class Obstacle : public TidalGameObject {
public:
    Obstacle(bool withFloat, float bounceRatio);
    ~Obstacle() override;
    std::string getClassName() const override { return "Obstacle"; }

    float getBounceRatio() const { return bounceRatio; }
    void setBounceRatio(float r) { bounceRatio = r; }
    // Makes the polygon, in the obstacle's own coordinates, its collision outline.
    void setOutline(const Polygon& outline);

protected:
    float bounceRatio;

private:
    std::unique_ptr<Shape> outlineShape;
    std::unique_ptr<FloatMovement> ownFloat;
};
