#include "engine/core/GameObject.h"

#include <GL/gl.h>

#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"

GameObject::GameObject() = default;

GameObject::GameObject(const GameObject& other)
    : active(other.active), useGraphicShape(other.useGraphicShape), parent(other.parent),
      graphic(other.graphic), shape(other.shape), position(other.position),
      children(other.children), movement(other.movement), childrenNeedSort(other.childrenNeedSort)
{
}

GameObject::~GameObject()
{
    children.clear();
}

Shape* GameObject::getCollisionShape()
{
    return nullptr;
}

void GameObject::update(uint32_t ticks)
{
    if (position) {
        glPushMatrix();
        glTranslatef(position->x, position->y, 0);
    }
    if (graphic)
        graphic->draw();
    const std::list<GameObject*> walk = children;
    for (GameObject* child : walk)
        child->update(ticks);
    if (position)
        glPopMatrix();
}

void GameObject::onCollision(GameObject*, Position, Position, Position, Position)
{
}

void GameObject::setActive(bool flag, GameState* state)
{
    if (!graphic)
        flag = false;
    if (!state)
        return;
    active = flag;
    if (flag)
        state->addObject(this);
    else
        state->removeObject(this);
}

void GameObject::setPosition(Position p)
{
    if (position)
        position->set(p.x, p.y);
    else
        position = new Position(p.x, p.y);
}

void GameObject::addChild(GameObject* child)
{
    children.push_back(child);
    child->parent = this;
    childrenNeedSort = true;
}

void GameObject::removeChild(GameObject* child)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == child) {
            child->parent = nullptr;
            children.erase(it);
            return;
        }
    }
}
