/*
 * Checks which objects a GameState updates in draw() and in what order. Probes write their number
 * into a shared log when updated, so a whole pass can be compared as a list of numbers. A probe's
 * depth lives in its graphic, and a handler can change the state's list from inside the pass.
 * Sorting happens in a pass that follows an addition, not whenever a depth changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"

namespace {

class Screen : public GameState {
public:
    void update() override {}
};

// An object that logs its updates and can run a handler inside them, like a trigger would.
class Probe : public GameObject {
public:
    Probe(std::vector<int>& log, int id, float depth) : log(log), id(id), picture({}, GraphicProperties(), nullptr)
    {
        picture.getProperties().setDepth(depth);
        setGraphic(&picture);
    }
    void update(uint32_t ticks) override
    {
        // The number is logged before the handler and the children run, so a parent stands ahead
        // of its children in the log.
        log.push_back(id);
        if (handler)
            handler();
        GameObject::update(ticks);
    }

    std::vector<int>& log;
    int id;
    Graphic picture;
    std::function<void()> handler;
};

struct GameStateTest : ::testing::Test {
    Screen screen;
    std::vector<int> log;
};

} // namespace

TEST_F(GameStateTest, DrawsInAscendingDepthAndKeepsOrderOfEquals)
{
    // The ids 3 and 33 share depth 3 and were added in that order, so an unstable sort could swap
    // them.
    Probe a(log, 5, 5), b(log, 1, 1), c(log, 3, 3), d(log, 33, 3);
    for (Probe* p : {&a, &b, &c, &d})
        p->setActive(true, &screen);
    screen.draw();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 33, 5}));
}

TEST_F(GameStateTest, DepthChangeIsSeenOnlyAfterTheNextAdd)
{
    Probe a(log, 1, 1), b(log, 2, 2);
    a.setActive(true, &screen);
    b.setActive(true, &screen);
    screen.draw();
    // The list is already sorted and nothing is told of the new depth, so the next pass keeps the
    // old order.
    a.picture.getProperties().setDepth(9);
    log.clear();
    screen.draw();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    Probe c(log, 3, 0);
    // The addition makes the next pass sort again, now by depths 0, 2 and 9, which gives 3, 2, 1.
    c.setActive(true, &screen);
    log.clear();
    screen.draw();
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
}

TEST_F(GameStateTest, ChildrenAreLeftToTheirParent)
{
    Probe parent(log, 1, 0), child(log, 2, 1);
    parent.addChild(&child);
    parent.setActive(true, &screen);
    // The child is registered with the state as well; because it has a parent, the state's own
    // pass must leave it out or it would run twice.
    screen.addObject(&child);
    screen.draw();
    EXPECT_EQ(log, (std::vector<int>{1, 2})) << "the child runs once, through its parent";
}

TEST_F(GameStateTest, EmptyStateDrawsNothing)
{
    screen.draw();
    EXPECT_TRUE(screen.getObjects().empty());
}

TEST_F(GameStateTest, RemovalsAndAdditionsDuringThePass)
{
    // The late probe has the lowest depth, so its place tells whether a sort has happened: last in
    // the pass that adds it, first in the next one.
    Probe a(log, 1, 1), b(log, 2, 2), c(log, 3, 3), late(log, 9, 0);
    for (Probe* p : {&a, &b, &c})
        p->setActive(true, &screen);
    a.handler = [&] { c.setActive(false, &screen); };   // not yet visited: skipped
    b.handler = [&] {
        b.setActive(false, &screen);                      // the entry being visited
        screen.addObject(&late);                          // appended: visited at the end, unsorted
    };
    screen.draw();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 9}));
    a.handler = nullptr;
    log.clear();
    screen.draw();
    EXPECT_EQ(log, (std::vector<int>{9, 1})) << "sorted into place at the next pass";
}

TEST_F(GameStateTest, DuplicateRegistrationsGoTogether)
{
    Probe a(log, 1, 1);
    screen.addObject(&a);
    screen.addObject(&a);
    screen.draw();
    EXPECT_EQ(log.size(), 2u);
    // One call removes both entries, so adding twice needs no matching number of removals.
    screen.removeObject(&a);
    EXPECT_TRUE(screen.getObjects().empty());
}

TEST_F(GameStateTest, ObjectWithoutGraphicIsNotActivated)
{
    GameObject bare;
    Probe a(log, 1, 1);
    // A direct addition does not ask for a graphic; the activation that follows does, and drops
    // the entry.
    screen.addObject(&bare);
    bare.setActive(true, &screen);
    EXPECT_FALSE(bare.isActive());
    EXPECT_TRUE(screen.getObjects().empty()) << "activation without a graphic removes";
    a.setActive(true, nullptr);
    EXPECT_FALSE(a.isActive()) << "a null state changes nothing";
}
