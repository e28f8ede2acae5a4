#pragma once

#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"

class GameObject;
class Polygon;
class Shape;

// Where two outlines cross: p1-p2 is the subject's edge and p3-p4 the partner's, each in the
// vertex order of its polygon.
struct Contact {
    Position p1;
    Position p2;
    Position p3;
    Position p4;
};

// One entry of the registry of pairs to test: a subject and the partners it is tested against.
// The registry is rebuilt every frame by the play screen; entries never own their objects.
class Collision {
public:
    explicit Collision(GameObject* subject) : subject(subject) {}
    Collision(const Collision&) = delete;
    Collision& operator=(const Collision&) = delete;
    virtual ~Collision() = default;
    virtual std::string getClassName() const { return "Collision"; }

    GameObject* getSubject() const { return subject; }
    const std::vector<GameObject*>& getPartners() const { return partners; }
    bool notifiesSubject(size_t i) const { return notifySubject[i]; }
    bool notifiesPartner(size_t i) const { return notifyPartner[i]; }

    // Adds b to the first entry whose subject is a, or a to the first whose subject is b (flags
    // swapped); otherwise appends a new entry for a.
    static void registerCollision(GameObject* a, GameObject* b, bool notifyA, bool notifyB);
    static void clearCollisions();
    // Tells the touching pairs through onCollision. Handlers may register, clear, or delete
    // objects meanwhile: a deleted object drops out of the walk.
    static void testCollisions();
    // Forgets every registration of an object; a destroyed object calls it itself.
    static void unregisterObject(GameObject* object);
    static const std::vector<Collision*>& getRegistry();

    // True when a centre or a vertex of the object's outline lies strictly inside the view.
    static bool isVisible(GameObject* object);
    static bool containsPoint(const Shape* shape, const Position& point);
    // Every crossing edge of a's first polygon against each polygon of b, in a's edge order.
    static std::vector<Contact> getContacts(GameObject* a, GameObject* b);

private:
    void addPartner(GameObject* partner, bool toldSubject, bool toldPartner);
    void test(unsigned generation);
    void testPartner(size_t i, unsigned generation);
    bool isLive(size_t i, unsigned generation) const;

    GameObject* subject;
    std::vector<GameObject*> partners;
    std::vector<bool> notifySubject;
    std::vector<bool> notifyPartner;
};
