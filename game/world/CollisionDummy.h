#pragma once

#include <memory>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "game/world/TidalGameObject.h"

// An invisible outline that hands every contact it gets to its owner: the hero boat's hull,
// against which obstacles and pirate ships are tested.
class CollisionDummy : public TidalGameObject {
public:
    explicit CollisionDummy(GameObject* owner);
    void onCollision(GameObject* other, Position p1, Position p2, Position p3, Position p4) override;
    std::string getClassName() const override { return "CollisionDummy"; }

    GameObject* getOwner() const { return owner; }

private:
    GameObject* owner;
    std::unique_ptr<Shape> outline;
    std::unique_ptr<Graphic> emptyGraphic;
};
