#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engine/graphics/GraphicProperties.h"

class GameState;
class Graphic;
class Movement;
class Shape;

// Everything that lives on a screen: a graphic, a place, a collision outline and children.
class GameObject {
public:
    GameObject();
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    virtual ~GameObject();
    // World outline of the object, owned by the caller; null when there is nothing to touch.
    virtual Shape* getCollisionShape();
    virtual void update(uint32_t ticks);
    virtual void onCollision(GameObject* other, Position p1, Position p2, Position p3, Position p4);
    virtual std::string getClassName() const { return "GameObject"; }

    void setActive(bool flag, GameState* state);
    bool isActive() const { return active; }
    GameObject* getParent() const { return parent; }
    Graphic* getGraphic() const { return graphic; }
    void setGraphic(Graphic* g) { graphic = g; }
    void setShape(Shape* s) { shape = s; }
    Shape* getShape() const { return shape; }
    Position* getPosition() const { return position.get(); }
    void setPosition(Position p);
    Movement* getMovement() const { return movement; }
    void setMovement(Movement* m) { movement = m; }
    void setUseGraphicShape(bool flag) { useGraphicShape = flag; }
    void addChild(GameObject* child);
    void removeChild(GameObject* child);
    std::list<GameObject*> getChildren() const;

    // Drawing order of siblings: lower graphic depth first; an object without a graphic is
    // never ordered against another, so a stable sort leaves it where it was.
    static bool drawsBefore(const GameObject* a, const GameObject* b);

protected:
    // Updates the children in list order on the live list: children added meanwhile are
    // updated in the same walk, and removed ones (the current one included) drop out safely.
    void updateChildrenInPlace(uint32_t ticks);

    bool active = false;
    bool useGraphicShape = true;
    GameObject* parent = nullptr;
    Graphic* graphic = nullptr;
    Shape* shape = nullptr;
    // The object's own: a copy of the object gets a copy of it.
    std::unique_ptr<Position> position;
    std::list<GameObject*> children;
    Movement* movement = nullptr;
    bool childrenNeedSort = true;

private:
    // While an in-place walk runs, removed children are blanked instead of erased so that the
    // walk's place in the list stays valid; the blanks go when the walk ends.
    int childWalks = 0;
};
