/*
 * Finds crossing outlines among registered pairs of game objects and calls onCollision on the
 * sides that asked for it. Pairs gather in one process-wide registry through registerCollision;
 * testCollisions then walks it by entry, partner and polygon, narrowing with circles before the
 * exact edge test. Handlers can change the registry during the walk, so a generation number tells
 * a walk that its entries were cleared, and those entries stay allocated until the outermost walk
 * ends. Unregistered objects become null pointers, which the walk skips. isVisible, containsPoint
 * and getContacts answer single questions by geometry and leave the registry alone.
 */
#include "engine/motion/Collision.h"

#include <cmath>
#include <memory>

#include "engine/core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Shape.h"

namespace {

struct Registry {
    std::vector<Collision*> entries;
    // Entries cleared while a test walks them; deleted once no test is running.
    std::vector<Collision*> retired;
    // Bumped by every clear, so that a walk notices its entries are gone.
    unsigned generation = 0;
    // A count rather than a flag, because a handler may itself call testCollisions; only the
    // outermost call brings it back to 0.
    int runningTests = 0;
};

// Never destroyed: objects that outlive static teardown still unregister safely.
Registry& registry()
{
    static Registry* r = new Registry();
    return *r;
}

void deleteAll(std::vector<Collision*>& entries)
{
    for (Collision* entry : entries)
        delete entry;
    entries.clear();
}

// Twice the signed area of triangle a-b-c: positive when c lies left of a-b with y up, zero when
// the three are in line.
float orient(const Position& a, const Position& b, const Position& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

const Position& vertexAfter(const std::vector<Position>& vertices, size_t i)
{
    return vertices[(i + 1) % vertices.size()];
}

// The first edge s-t of b that segment p-q crosses, touching included: t lies on the far side
// of p-q from s (or on it) within the wedge from s through p and q.
bool findCrossedEdge(const Position& p, const Position& q, const Polygon& b, Position& s, Position& t)
{
    const std::vector<Position>& vertices = b.getVertices();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Position& from = vertices[i];
        const Position& to = vertexAfter(vertices, i);
        const float d = orient(p, q, from);
        // A start on the line p-q would divide by zero. A corner touching p-q is still found
        // through the edge that ends there, with alpha 0.
        if (d == 0)
            continue;
        // The three ratios are the weights that build t from s, p and q, and they add up to 1. For
        // p (0, 0), q (2, 0), s (1, 1) and t (1, -1), d is 2 and the weights are -1, 1 and 1, so
        // the edge crosses.
        const float alpha = orient(p, q, to) / d;
        const float beta = orient(q, from, to) / d;
        const float gamma = orient(p, to, from) / d;
        if (alpha <= 0 && beta >= 0 && gamma >= 0 && !(alpha == 0 && beta == 0 && gamma == 0)) {
            s = from;
            t = to;
            return true;
        }
    }
    return false;
}

// Bounds, the bounding-circle test, then the edges of a that come near b's circle.
// False when no edge of a can touch b.
bool findNearEdges(Polygon& a, Polygon& b, std::vector<bool>& near)
{
    a.computeBounds();
    b.computeBounds();
    // Half the centre distance is compared with the summed radii: squared radii of 9 and 16 reject
    // only centres more than 14 apart, and closer pairs are left to the edge loop.
    const float reach = std::sqrt(a.getSquaredRadius()) + std::sqrt(b.getSquaredRadius());
    if (std::sqrt(0.25f * a.getCenter().squaredDistance(b.getCenter())) > reach)
        return false;
    const Position& centre = b.getCenter();
    const float radius2 = b.getSquaredRadius();
    const std::vector<Position>& vertices = a.getVertices();
    // Filled only past the circle test, so callers may read near only after a true result; it then
    // has one flag for each vertex of a, for the edge starting there.
    near.assign(vertices.size(), false);
    bool any = false;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Position& u = vertices[i];
        const Position& v = vertexAfter(vertices, i);
        bool onSegment = false;
        const Position foot = centre.projectOnSegment(u, v, onSegment);
        if (!onSegment && centre.squaredDistance(u) >= radius2 && centre.squaredDistance(v) >= radius2)
            continue;
        near[i] = centre.squaredDistance(foot) < radius2;
        any = any || near[i];
    }
    return any;
}

// The first near edge of a that crosses an edge of b.
bool findContact(Polygon& a, Polygon& b, Contact& contact)
{
    std::vector<bool> near;
    if (!findNearEdges(a, b, near))
        return false;
    const std::vector<Position>& vertices = a.getVertices();
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (!near[i])
            continue;
        contact.p1 = vertices[i];
        contact.p2 = vertexAfter(vertices, i);
        if (findCrossedEdge(contact.p1, contact.p2, b, contact.p3, contact.p4))
            return true;
    }
    return false;
}

// Quadrants 1 to 4 counter-clockwise from the upper right, a point on a dividing line
// counting to the left or below.
int quadrant(const Position& v, const Position& p)
{
    if (v.y > p.y)
        return v.x > p.x ? 1 : 2;
    return v.x > p.x ? 4 : 3;
}

// Sum of the quadrant changes around p: plus or minus 4 when the outline winds around it.
int windingQuarters(const Polygon& polygon, const Position& p)
{
    const std::vector<Position>& vertices = polygon.getVertices();
    int sum = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Position& previous = vertices[i];
        const Position& next = vertexAfter(vertices, i);
        const int delta = quadrant(next, p) - quadrant(previous, p);
        // Going from quadrant 1 to 4 is one quarter clockwise, not three the other way, and 4 to 1
        // is the reverse.
        if (delta == 3) {
            sum -= 1;
        } else if (delta == -3) {
            sum += 1;
        } else if (delta == 2 || delta == -2) {
            // A jump to the opposite quadrant is two quarters, and its direction depends on which
            // side of p the edge passes. From (3, 1) to (-1, -1) around (0, 0), x is 1, right of
            // p, so the delta of 2 counts as -2. One end is above p and the other is not, so the
            // divisor is never zero.
            const float x = next.x + (p.y - next.y) * (previous.x - next.x) / (previous.y - next.y);
            sum += x > p.x ? -delta : delta;
        } else {
            sum += delta;
        }
    }
    return sum;
}

bool strictlyInside(const Position& p, const Position& origin, float width, float height)
{
    return p.x > origin.x && p.x < origin.x + width && p.y > origin.y && p.y < origin.y + height;
}

} // namespace

const std::vector<Collision*>& Collision::getRegistry()
{
    return registry().entries;
}

// Appends to three parallel lists that share the index i, so they must grow together.
void Collision::addPartner(GameObject* partner, bool toldSubject, bool toldPartner)
{
    partners.push_back(partner);
    notifySubject.push_back(toldSubject);
    notifyPartner.push_back(toldPartner);
}

void Collision::registerCollision(GameObject* a, GameObject* b, bool notifyA, bool notifyB)
{
    if (!a || !b)
        return;
    std::vector<Collision*>& entries = registry().entries;
    // The first entry holding either object as subject takes the pair. After (ship, rock),
    // registering (bullet, ship) adds bullet to the ship's entry with the flags swapped. Repeated
    // pairs are not filtered out and are tested once per registration.
    for (Collision* entry : entries) {
        if (entry->subject == a) {
            entry->addPartner(b, notifyA, notifyB);
            return;
        }
        if (entry->subject == b) {
            entry->addPartner(a, notifyB, notifyA);
            return;
        }
    }
    Collision* entry = new Collision(a);
    entry->addPartner(b, notifyA, notifyB);
    entries.push_back(entry);
}

void Collision::clearCollisions()
{
    Registry& r = registry();
    // Bumped even when no test runs; a running walk compares it after handler calls and stops
    // before touching cleared entries.
    r.generation += 1;
    if (r.runningTests == 0) {
        deleteAll(r.entries);
        return;
    }
    r.retired.insert(r.retired.end(), r.entries.begin(), r.entries.end());
    r.entries.clear();
}

void Collision::unregisterObject(GameObject* object)
{
    Registry& r = registry();
    for (std::vector<Collision*>* list : {&r.entries, &r.retired}) {
        for (Collision* entry : *list) {
            // Pointers are nulled, not erased: erasing would shift the indexes a running walk
            // holds and put the flag lists out of step with partners.
            if (entry->subject == object)
                entry->subject = nullptr;
            for (GameObject*& partner : entry->partners)
                if (partner == object)
                    partner = nullptr;
        }
    }
}

// Entries are walked by index: handlers may append to the registry or to an entry meanwhile.
void Collision::testCollisions()
{
    Registry& r = registry();
    const unsigned generation = r.generation;
    r.runningTests += 1;
    // A clear by a handler ends this walk even if new entries are registered afterwards. Without a
    // clear, the size is read again each round, so appended entries are reached too.
    for (size_t i = 0; i < r.entries.size() && r.generation == generation; ++i)
        r.entries[i]->test(generation);
    r.runningTests -= 1;
    if (r.runningTests == 0)
        deleteAll(r.retired);
}

bool Collision::isLive(size_t i, unsigned generation) const
{
    return registry().generation == generation && subject && partners[i];
}

void Collision::test(unsigned generation)
{
    for (size_t i = 0; i < partners.size(); ++i) {
        if (registry().generation != generation || !subject)
            return;
        if (partners[i])
            testPartner(i, generation);
    }
}

void Collision::testPartner(size_t i, unsigned generation)
{
    std::unique_ptr<Shape> outline(subject->getCollisionShape());
    if (!outline)
        return;
    // The polygons are copied so that the subject's outline stays the same through this call,
    // whatever handlers do to the subject.
    std::vector<Polygon> own = outline->getPolygons();
    outline.reset();
    for (Polygon& a : own) {
        if (!isLive(i, generation))
            return;
        // Fetched again for each polygon of the subject, so a partner moved by a handler is tested
        // at its new place. The shape is held here, so its polygons outlast a partner deleted by a
        // handler.
        std::unique_ptr<Shape> other(partners[i]->getCollisionShape());
        if (!other)
            continue;
        for (Polygon& b : other->getPolygons()) {
            Contact c;
            if (!findContact(a, b, c))
                continue;
            // Each touching pair of polygons gives its own call, so one pair of objects can be
            // told several times in a test. Both sides receive the subject's edge first.
            if (notifySubject[i])
                subject->onCollision(partners[i], c.p1, c.p2, c.p3, c.p4);
            // The subject's handler may have deleted either object or cleared the registry, so the
            // pair is checked again before the partner is told.
            if (notifyPartner[i] && isLive(i, generation))
                partners[i]->onCollision(subject, c.p1, c.p2, c.p3, c.p4);
            if (!isLive(i, generation))
                return;
        }
    }
}

bool Collision::isVisible(GameObject* object)
{
    if (!object)
        return false;
    std::unique_ptr<Shape> outline(object->getCollisionShape());
    if (!outline)
        return false;
    Position origin;
    float width = 0;
    float height = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(origin, width, height);
    for (const Polygon& polygon : outline->getPolygons()) {
        if (strictlyInside(polygon.getCenter(), origin, width, height))
            return true;
        for (const Position& v : polygon.getVertices())
            if (strictlyInside(v, origin, width, height))
                return true;
    }
    return false;
}

bool Collision::containsPoint(const Shape* shape, const Position& point)
{
    if (!shape)
        return false;
    for (const Polygon& polygon : shape->getPolygons()) {
        const int sum = windingQuarters(polygon, point);
        // A square around the point visits quadrants 1, 2, 3, 4 and back to 1, giving 4, or -4
        // when listed clockwise; a point outside it gives 0.
        if (sum == 4 || sum == -4)
            return true;
    }
    return false;
}

std::vector<Contact> Collision::getContacts(GameObject* a, GameObject* b)
{
    std::vector<Contact> contacts;
    if (!a || !b)
        return contacts;
    std::unique_ptr<Shape> own(a->getCollisionShape());
    if (!own || own->getPolygons().empty())
        return contacts;
    std::unique_ptr<Shape> other(b->getCollisionShape());
    if (!other)
        return contacts;
    Polygon& first = own->getPolygons().front();
    const std::vector<Position>& vertices = first.getVertices();
    for (Polygon& polygon : other->getPolygons()) {
        std::vector<bool> near;
        // Here near only rules out whole polygons. All edges of the first polygon are then tried,
        // each adding at most one contact per polygon of b.
        if (!findNearEdges(first, polygon, near))
            continue;
        for (size_t i = 0; i < vertices.size(); ++i) {
            Contact c{vertices[i], vertexAfter(vertices, i), Position(), Position()};
            if (findCrossedEdge(c.p1, c.p2, polygon, c.p3, c.p4))
                contacts.push_back(c);
        }
    }
    return contacts;
}
