#include "engine/core/GameState.h"

#include "engine/core/GameClock.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/PictureBatch.h"

GameState::~GameState()
{
    objects.clear();
}

void GameState::addObject(GameObject* object)
{
    objects.push_back(object);
    needsSort = true;
}

void GameState::removeObject(GameObject* object)
{
    if (!walking) {
        objects.remove(object);
        return;
    }
    for (GameObject*& entry : objects)
        if (entry == object)
            entry = nullptr;
}

// Stable merge sort; an object without a graphic is never ordered against another.
void GameState::sortObjects()
{
    objects.sort(GameObject::drawsBefore);
}

void GameState::draw()
{
    if (needsSort) {
        sortObjects();
        needsSort = false;
    }
    walking = true;
    // The pictures of the whole frame go to OpenGL in as few calls as their order allows.
    PictureBatch batch;
    for (GameObject* object : objects)
        if (object && !object->getParent())
            object->update(GameClock::now());
    walking = false;
    objects.remove(nullptr);
}
