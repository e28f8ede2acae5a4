#pragma once

#include <list>
#include <string>

class GameObject;

// Base of every screen: keeps the screen's root objects and draws them back to front.
class GameState {
public:
    GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    virtual ~GameState();
    virtual void enter() {}
    virtual void leave() {}
    virtual void update() = 0;
    virtual void draw();
    virtual void addObject(GameObject* object);
    virtual void removeObject(GameObject* object);
    virtual std::string getClassName() const { return "GameState"; }

    const std::list<GameObject*>& getObjects() const { return objects; }

protected:
    void sortObjects();

    std::list<GameObject*> objects;
    bool needsSort = true;

private:
    // While the pass walks the list, removed entries are only blanked so that the walk's
    // place stays valid; the blanks are dropped when the pass ends.
    bool walking = false;
};
