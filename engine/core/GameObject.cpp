/*
 * Keeps a tree of objects in which each position is an offset from the parent. Update translates
 * by the object's own offset, draws its graphic and then updates its children inside that matrix,
 * so they move with it. Parent, child, graphic and shape links are plain pointers, and nothing
 * here deletes what they point to; only the position is owned. getCollisionShape rebuilds the same
 * offsets by climbing the parent links.
 */
#include "engine/core/GameObject.h"

#include <GL/gl.h>

#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "engine/motion/Collision.h"

GameObject::GameObject() = default;

// The copy shares graphic, shape and movement with the original but gets its own position.
// getChildren leaves out blanked entries, so a copy made during an in-place walk starts without
// holes.
GameObject::GameObject(const GameObject& other)
    : active(other.active), useGraphicShape(other.useGraphicShape), parent(other.parent),
      graphic(other.graphic), shape(other.shape),
      position(other.position ? std::make_unique<Position>(*other.position) : nullptr),
      children(other.getChildren()), movement(other.movement), childrenNeedSort(other.childrenNeedSort)
{
}

GameObject::~GameObject()
{
    Collision::unregisterObject(this);
    children.clear();
}

// Built in a frame of its own, from the identity: the sum of the positions of the object and
// its ancestors. The matrix stack is left as found.
Shape* GameObject::getCollisionShape()
{
    glPushMatrix();
    glLoadIdentity();
    // Translations add up in any order, so climbing from the parent works: own (1, 1), parent (10,
    // 0) and grandparent (0, 5) give (11, 6).
    for (const GameObject* ancestor = parent; ancestor; ancestor = ancestor->parent)
        if (ancestor->position)
            glTranslatef(ancestor->position->x, ancestor->position->y, 0);
    if (position)
        glTranslatef(position->x, position->y, 0);
    glPushMatrix();
    Shape* world = nullptr;
    if (useGraphicShape && graphic) {
        if (position)
            world = graphic->getWorldShape();
    } else if (shape && !position) {
        world = new Shape(*shape);
    } else if (shape) {
        // The matrix is a pure translation here, so mapping by it moves each vertex only.
        world = new Shape();
        shape->appendUnderModelView(*world);
    }
    glPopMatrix();
    glPopMatrix();
    return world;
}

void GameObject::update(uint32_t ticks)
{
    if (position) {
        glPushMatrix();
        glTranslatef(position->x, position->y, 0);
    }
    if (graphic)
        graphic->draw();
    // Walking a copy lets children be added or removed meanwhile. A child removed during the walk
    // is still updated this once, so it must stay alive until the loop ends.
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
    // Without a state nothing changes, not even the active flag.
    if (!state)
        return;
    active = flag;
    if (flag)
        state->addObject(this);
    else
        state->removeObject(this);
}

// An existing Position is changed in place, so pointers handed out by getPosition stay valid.
void GameObject::setPosition(Position p)
{
    if (position)
        position->set(p.x, p.y);
    else
        position = std::make_unique<Position>(p.x, p.y);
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
            // The parent link is cleared only when the child is found here; an object that is not
            // in this list keeps its parent.
            child->parent = nullptr;
            if (childWalks > 0)
                *it = nullptr;
            else
                children.erase(it);
            return;
        }
    }
}

std::list<GameObject*> GameObject::getChildren() const
{
    std::list<GameObject*> copy;
    for (GameObject* child : children)
        if (child)
            copy.push_back(child);
    return copy;
}

bool GameObject::drawsBefore(const GameObject* a, const GameObject* b)
{
    return a && b && a->graphic && b->graphic &&
           a->graphic->getProperties().getDepth() < b->graphic->getProperties().getDepth();
}

void GameObject::updateChildrenInPlace(uint32_t ticks)
{
    // Walks can nest, hence a count and not a flag: when an inner walk ends at 1 the blanks stay,
    // and only the outermost one, reaching 0, drops them.
    childWalks += 1;
    for (GameObject* const& child : children)
        if (child)
            child->update(ticks);
    childWalks -= 1;
    if (childWalks == 0)
        children.remove(nullptr);
}
