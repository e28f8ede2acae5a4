#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Shape.h"
#include "engine/motion/Collision.h"

namespace {

// x and y give the lower left corner. The corners run counter-clockwise from there, so the edges
// come in the order bottom, right, top, left, and the contacts expected below rely on that order.
Polygon square(float x, float y, float size)
{
    return Rectangle(Position(x, y), size, size);
}

// An object whose world outline is given outright and that records what it is told.
class Outlined : public GameObject {
public:
    // One call as received: the other object and the four points in the order they were passed.
    struct Told {
        GameObject* other;
        Contact contact;
    };

    explicit Outlined(std::vector<Polygon> polygons) : outline(polygons) {}
    // Each call makes a new Shape that this object keeps no pointer to, so freeing it is left to
    // the caller. Clearing hasOutline turns the object into one without a shape.
    Shape* getCollisionShape() override { return hasOutline ? new Shape(outline) : nullptr; }
    void onCollision(GameObject* other, Position p1, Position p2, Position p3, Position p4) override
    {
        // Recorded before the handler runs, because the handler may delete the other object or
        // change the registry.
        told.push_back({other, {p1, p2, p3, p4}});
        if (handler)
            handler(other);
    }

    Shape outline;
    bool hasOutline = true;
    std::vector<Told> told;
    // Empty unless a test sets it, in which case it runs inside the collision walk.
    std::function<void(GameObject*)> handler;
};

// Compares point by point in order, so the same edge with its ends swapped, or the two edges
// exchanged, is a mismatch.
void expectContact(const Contact& c, const Contact& expected)
{
    const Position got[] = {c.p1, c.p2, c.p3, c.p4};
    const Position want[] = {expected.p1, expected.p2, expected.p3, expected.p4};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(got[i].equals(want[i])) << "p" << i + 1 << " is (" << got[i].x << ", "
                                            << got[i].y << ")";
}

// Ignores direction, since neighbouring squares run along a shared edge in opposite ways: the left
// one goes from (1, 0) to (1, 1), the right one from (1, 1) to (1, 0).
bool sameEdge(const Position& a, const Position& b, const Position& c, const Position& d)
{
    return (a.equals(c) && b.equals(d)) || (a.equals(d) && b.equals(c));
}

struct CollisionTest : ::testing::Test {
    // Entries point at objects that live inside one test, so none may be carried over into the
    // next.
    void SetUp() override { Collision::clearCollisions(); }
    void TearDown() override { Collision::clearCollisions(); }
};

} // namespace

TEST_F(CollisionTest, RegistrationJoinsTheFirstEntryOfEitherObject)
{
    Outlined a({}), b({}), c({});
    Collision::registerCollision(&a, &b, true, false);
    // b is so far only a partner in a's entry, which does not count, so this call opens a second
    // entry with b as subject.
    Collision::registerCollision(&b, &c, false, true);
    // Both objects now have an entry of their own. The one found first in the registry wins, so
    // the pair joins a's entry although b was named first.
    Collision::registerCollision(&b, &a, false, true);
    const std::vector<Collision*>& entries = Collision::getRegistry();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getSubject(), &a);
    // Partners are not merged: b is listed twice, and the index given to the flag queries is the
    // position in this list.
    ASSERT_EQ(entries[0]->getPartners(), (std::vector<GameObject*>{&b, &b}));
    EXPECT_TRUE(entries[0]->notifiesSubject(0));
    EXPECT_FALSE(entries[0]->notifiesPartner(0));
    // (b, a) with (false, true) lands on a's entry with the flags swapped.
    EXPECT_TRUE(entries[0]->notifiesSubject(1));
    EXPECT_FALSE(entries[0]->notifiesPartner(1));
    EXPECT_EQ(entries[1]->getSubject(), &b);
    EXPECT_EQ(entries[1]->getPartners(), (std::vector<GameObject*>{&c}));
    EXPECT_EQ(entries[1]->getClassName(), "Collision");
    Collision::clearCollisions();
    EXPECT_TRUE(Collision::getRegistry().empty());
}

TEST_F(CollisionTest, CrossingEdgeIsReportedSubjectEdgeFirstToWhoeverIsToBeTold)
{
    struct Case {
        bool notifySubject;
        bool notifyPartner;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    // The top edge of a passes through b; b's first edge that it crosses is its right side.
    const Contact expected{{4, 4}, {0, 4}, {3, 3}, {3, 6}};
    for (const Case& c : cases) {
        // The objects of the previous round are gone, and each round needs a registry with just
        // its own pair.
        Collision::clearCollisions();
        Outlined a({square(0, 0, 4)});
        Outlined b({Polygon({{1, 3}, {3, 3}, {3, 6}, {1, 6}})});
        Collision::registerCollision(&a, &b, c.notifySubject, c.notifyPartner);
        Collision::testCollisions();
        ASSERT_EQ(a.told.size(), c.notifySubject ? 1u : 0u);
        ASSERT_EQ(b.told.size(), c.notifyPartner ? 1u : 0u);
        if (c.notifySubject) {
            EXPECT_EQ(a.told[0].other, &b);
            expectContact(a.told[0].contact, expected);
        }
        if (c.notifyPartner) {
            EXPECT_EQ(b.told[0].other, &a);
            // The partner gets the same contact as the subject, with the subject's edge still
            // first.
            expectContact(b.told[0].contact, expected);
        }
    }
}

TEST_F(CollisionTest, OutlinesThatDoNotCrossGiveNoContact)
{
    struct Case {
        const char* what;
        std::vector<Polygon> a;
        std::vector<Polygon> b;
    };
    // Only crossing edges count, so a square wholly inside another gives no contact in either
    // order. The near case leaves a gap of 0.5, and an object with no polygons has no edges to
    // cross.
    const Case cases[] = {
        {"small square inside a large one", {square(0, 0, 10)}, {square(4, 4, 2)}},
        {"large square around a small one", {square(4, 4, 2)}, {square(0, 0, 10)}},
        {"far apart", {square(0, 0, 1)}, {square(50, 50, 1)}},
        {"near but apart", {square(0, 0, 4)}, {square(4.5f, 0, 4)}},
        {"no polygons", {}, {square(0, 0, 1)}},
    };
    for (const Case& c : cases) {
        Collision::clearCollisions();
        Outlined a(c.a), b(c.b);
        Collision::registerCollision(&a, &b, true, true);
        Collision::testCollisions();
        EXPECT_TRUE(a.told.empty()) << c.what;
        EXPECT_TRUE(b.told.empty()) << c.what;
        EXPECT_TRUE(Collision::getContacts(&a, &b).empty()) << c.what;
    }
}

TEST_F(CollisionTest, SharedEdgeIsNoCrossingOnlyTheSharedCornersTouch)
{
    Outlined a({square(0, 0, 1)}), b({square(1, 0, 1)});
    // a's right side and b's left side are the same segment, so contacts can come only from pairs
    // where an edge ends on the other square's corner.
    const std::vector<Contact> contacts = Collision::getContacts(&a, &b);
    ASSERT_FALSE(contacts.empty()) << "touching corners count as a contact";
    for (const Contact& c : contacts) {
        const bool aShared = sameEdge(c.p1, c.p2, Position(1, 0), Position(1, 1));
        const bool bShared = sameEdge(c.p3, c.p4, Position(1, 0), Position(1, 1));
        EXPECT_FALSE(aShared && bShared) << "collinear edges never cross";
        const bool atCorner = (c.p1.equals(Position(1, 0)) || c.p1.equals(Position(1, 1)) ||
                               c.p2.equals(Position(1, 0)) || c.p2.equals(Position(1, 1)));
        EXPECT_TRUE(atCorner);
    }
    // Squares offset along the shared line touch in a T: still a contact, never the shared pair.
    Outlined c({square(1, 0.5f, 1)});
    Collision::registerCollision(&a, &c, true, false);
    Collision::testCollisions();
    ASSERT_EQ(a.told.size(), 1u);
    EXPECT_FALSE(sameEdge(a.told[0].contact.p1, a.told[0].contact.p2, Position(1, 0), Position(1, 1)) &&
                 sameEdge(a.told[0].contact.p3, a.told[0].contact.p4, Position(1, 1.5f), Position(1, 0.5f)));
}

TEST_F(CollisionTest, GetContactsListsEveryCrossingEdgeInOrder)
{
    // A bar across the square: the square's right and left sides both cross the bar's bottom.
    Outlined a({square(0, 0, 4)});
    Outlined b({Polygon({{-1, 1}, {5, 1}, {5, 2}, {-1, 2}}), square(100, 100, 1)});
    const std::vector<Contact> contacts = Collision::getContacts(&a, &b);
    // Both sides of the square also cross the bar's top, which makes four crossings but two
    // contacts: each edge of a is listed once, with the first edge of b that it meets.
    ASSERT_EQ(contacts.size(), 2u);
    expectContact(contacts[0], {{4, 0}, {4, 4}, {-1, 1}, {5, 1}});
    expectContact(contacts[1], {{0, 4}, {0, 0}, {-1, 1}, {5, 1}});
    // Only a's first polygon takes part.
    Outlined twoParts({square(200, 200, 1), square(0, 0, 4)});
    EXPECT_TRUE(Collision::getContacts(&twoParts, &b).empty());
    a.hasOutline = false;
    EXPECT_TRUE(Collision::getContacts(&a, &b).empty());
}

TEST_F(CollisionTest, EachPairOfPolygonsIsToldOncePerTest)
{
    Outlined a({square(0, 0, 4), square(10, 0, 4)});
    Outlined b({Polygon({{-1, 1}, {15, 1}, {15, 2}, {-1, 2}})});
    Collision::registerCollision(&a, &b, true, false);
    Collision::testCollisions();
    // Unlike getContacts(), the walk tries all polygons of a: each of its two squares crosses the
    // bar and is told separately.
    EXPECT_EQ(a.told.size(), 2u);
    b.hasOutline = false;
    Collision::testCollisions();
    // Without an outline on one side nothing new is told, so the count stays at 2 from the first
    // run.
    EXPECT_EQ(a.told.size(), 2u);
}

TEST_F(CollisionTest, ContainsPointByWindingAroundIt)
{
    const Shape lShape({Polygon({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}})});
    const Shape squareShape({square(0, 0, 2)});
    // Listed the other way round, so the winding has the opposite sign and must still count as
    // inside.
    const Shape clockwise({Polygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}})});
    const Shape twoSquares({square(10, 10, 1), square(0, 0, 2)});
    struct Case {
        const Shape* shape;
        Position point;
        bool inside;
    };
    // The point (3, 3) lies within the bounds of the L but in its notch. The point (3, 2) is level
    // with the square's top corners, where a sideways count of edges has to treat the vertices
    // with care. With several polygons one containing the point is enough, and a null shape
    // contains nothing.
    const Case cases[] = {
        {&squareShape, {1, 1}, true},     {&squareShape, {3, 1}, false},
        {&squareShape, {-1, 1}, false},   {&squareShape, {1, 2.5f}, false},
        {&squareShape, {3, 2}, false},    {&clockwise, {1, 1}, true},
        {&lShape, {0.5f, 3}, true},       {&lShape, {3, 0.5f}, true},
        {&lShape, {3, 3}, false},         {&twoSquares, {1, 1}, true},
        {&twoSquares, {10.5f, 10.5f}, true}, {nullptr, {1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collision::containsPoint(c.shape, c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST_F(CollisionTest, VisibleWhenACentreOrVertexIsStrictlyInsideTheView)
{
    GameManager* manager = GameManager::getInstance();
    manager->setViewSize(1024, 768);
    Position origin;
    float width = 0, height = 0;
    // The cases are placed relative to the bounds the manager reports, so they hold wherever the
    // view starts.
    manager->getViewRectangle().getBounds(origin, width, height);
    const float right = origin.x + width;
    const float top = origin.y + height;
    struct Case {
        const char* what;
        std::vector<Polygon> outline;
        bool visible;
    };
    // The square of side 50 has its centre 20 beyond the view and only its lower left corner 5
    // inside. The one of side 5000 has all corners outside, but its centre at 500, 500 from the
    // origin lies within. The touching one has two corners exactly on the right border, which is
    // not strictly inside.
    const Case cases[] = {
        {"inside", {square(origin.x + 100, origin.y + 100, 10)}, true},
        {"far right", {square(right + 1000, origin.y + 100, 10)}, false},
        {"one corner in", {square(right - 5, top - 5, 50)}, true},
        {"around the view, centre inside", {square(origin.x - 2000, origin.y - 2000, 5000)}, true},
        {"touching the edge from outside", {square(right, origin.y + 100, 10)}, false},
        {"second polygon inside", {square(right + 50, top + 50, 5), square(origin.x + 1, origin.y + 1, 2)}, true},
        {"no polygons", {}, false},
    };
    for (const Case& c : cases) {
        Outlined object(c.outline);
        EXPECT_EQ(Collision::isVisible(&object), c.visible) << c.what;
    }
    Outlined none({square(origin.x + 100, origin.y + 100, 10)});
    none.hasOutline = false;
    EXPECT_FALSE(Collision::isVisible(&none));
    EXPECT_FALSE(Collision::isVisible(nullptr));
}

TEST_F(CollisionTest, HandlerDeletingThePartnerDoesNotBreakTheWalk)
{
    Outlined subject({square(0, 0, 4), square(1, 1, 3)});
    auto* doomed = new Outlined({square(2, 2, 4)});
    Outlined survivor({square(3, 3, 4)});
    Outlined watcher({square(1, 1, 4)});
    Collision::registerCollision(&subject, doomed, true, true);
    Collision::registerCollision(&subject, &survivor, true, false);
    Collision::registerCollision(doomed, &watcher, true, true);
    // doomed is captured by reference, so after the first call it is null and later calls, made
    // for the survivor, skip the delete.
    subject.handler = [&](GameObject* other) {
        if (other == doomed) {
            delete doomed;
            doomed = nullptr;
        }
    };
    Collision::testCollisions();
    EXPECT_EQ(doomed, nullptr);
    // Both squares of the subject cross the doomed one, but the delete comes at the first, so the
    // second pair is never told. The survivor is then met by both squares, giving 1 + 2 calls.
    ASSERT_EQ(subject.told.size(), 3u) << "once with the doomed, twice with the survivor";
    EXPECT_EQ(subject.told[1].other, &survivor);
    // The entry whose subject was the doomed object must vanish with it, or the walk would reach a
    // freed object.
    EXPECT_TRUE(watcher.told.empty());
    Collision::testCollisions();
    // Only the survivor is left as a partner, which adds two calls to the three before.
    EXPECT_EQ(subject.told.size(), 5u);
}

TEST_F(CollisionTest, HandlersMayRegisterOrClearDuringTheTest)
{
    Outlined a({square(0, 0, 4)}), b({square(2, 2, 4)}), c({square(1, 1, 4)});
    a.handler = [&](GameObject* other) {
        // Registering only when told of b matters: doing it for c as well would add another pair
        // on each call, and the walk would not end.
        if (other == &b)
            Collision::registerCollision(&a, &c, true, false);
    };
    Collision::registerCollision(&a, &b, true, false);
    Collision::testCollisions();
    ASSERT_EQ(a.told.size(), 2u) << "the pair added during the walk is tested in it";
    EXPECT_EQ(a.told[1].other, &c);

    Collision::clearCollisions();
    a.told.clear();
    a.handler = [&](GameObject*) {
        Collision::clearCollisions();
        // The new entry is made after the clear, while the walk still stands in an entry that no
        // longer exists.
        Collision::registerCollision(&b, &c, true, false);
    };
    Collision::registerCollision(&a, &b, true, false);
    Collision::registerCollision(&a, &c, true, false);
    Collision::testCollisions();
    EXPECT_EQ(a.told.size(), 1u) << "the cleared entries are not walked any further";
    ASSERT_EQ(Collision::getRegistry().size(), 1u);
    EXPECT_EQ(Collision::getRegistry()[0]->getSubject(), &b);
}

TEST_F(CollisionTest, ADestroyedObjectLeavesTheRegistry)
{
    Outlined a({square(0, 0, 4)});
    {
        Outlined b({square(2, 2, 4)});
        Collision::registerCollision(&a, &b, true, true);
        // This pair joins a's entry too, so b is listed there twice and its destructor has to take
        // out both.
        Collision::registerCollision(&b, &a, true, true);
    }
    // b is out of scope here, so an entry left behind would make this call use a dead object.
    Collision::testCollisions();
    EXPECT_TRUE(a.told.empty());
}
