/*
 * Puts the boat together from a hull, a mouth and an ear, moves it each frame and answers its
 * collisions. An update runs the movement first, then copies the new place and tilt to the hull
 * proxy, sets the mouth's lean from the speed and draws last. Touched essences pass from the level
 * to the boat as children, while obstacles and pirate boats are pushed apart from it. The tilt
 * lives in the boat's own graphic, where both the update and the collecting of essences read it.
 */
#include "game/world/HeroBoat.h"

#include <algorithm>
#include <cmath>

#include "engine/motion/Collision.h"
#include "engine/motion/RotationMovement.h"
#include "game/world/Essence.h"
#include "game/world/FloatMovement.h"
#include "game/world/Level.h"
#include "game/world/Obstacle.h"
#include "game/world/PirateBoat.h"
#include "game/world/Vector.h"

namespace {

// Wider contacts than this are not taken at face value: the boat is deep in the other.
constexpr float widestJump = 5.0f;

Graphic* newEmptyGraphic()
{
    return new Graphic(std::list<Picture*>(), GraphicProperties(), nullptr);
}

Position midpoint(const Position& a, const Position& b)
{
    return Position((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

bool isOrigin(const Position& p)
{
    return p.x == 0 && p.y == 0;
}

Position crossing(const Contact& c)
{
    return Vector::intersection(c.p1, Vector(c.p1, c.p2), c.p3, Vector(c.p3, c.p4));
}

}  // namespace

HeroBoat::HeroBoat()
    : floatMovement(std::make_unique<FloatMovement>(0.3f, 0.5f, 8.0f, 45.0f, 30.0f, 70.0f, 2 * figureReach))
{
    hullPicture.setPolygon(Polygon({{70, 0}, {85, 30}, {-85, 30}, {-70, 0}}));
    hullPicture.setLineColor(Color(0.63f, 0.4f, 0.0f, 1.0f));
    hullPicture.setFillColor(Color(0.8f, 0.57f, 0.15f, 1.0f));
    hullGraphic.reset(newEmptyGraphic());
    hullGraphic->addPicture(&hullPicture);
    hullGraphic->getProperties().setDepth(1.0f);
    hull = std::make_unique<TidalGameObject>();
    hull->setGraphic(hullGraphic.get());
    addChild(hull.get());

    mouth.getGraphic()->getProperties().setDepth(-0.4f);
    mouth.setPosition(Position(0, 58));
    addChild(&mouth);
    ear.getGraphic()->getProperties().setDepth(-0.5f);
    ear.setPosition(Position(70, 81));
    addChild(&ear);

    hullProxy = std::make_unique<CollisionDummy>(this);
    // Collisions use this fixed box because the boat's own graphic holds no pictures to take a
    // shape from.
    outline = std::make_unique<Shape>(
        std::vector<Polygon>{Polygon({{-105, 0}, {105, 0}, {105, figureHeight}, {-105, figureHeight}})});
    shape = outline.get();
    useGraphicShape = false;
    boatGraphic.reset(newEmptyGraphic());
    graphic = boatGraphic.get();
    movement = floatMovement.get();
    setPosition(Position(0, 0));
}

// Here, where the movement's type is complete.
HeroBoat::~HeroBoat() = default;

// The limits belong to the slower poses: -10 and -1 give 1, -0.5 gives 2, 1 and 10 give 3, and
// 10.5 gives 4.
int HeroBoat::leanFor(float v)
{
    if (v < -10)
        return 0;
    if (v <= -1)
        return 1;
    if (std::fabs(v) < 1)
        return 2;
    if (v <= 10)
        return 3;
    return 4;
}

void HeroBoat::update(uint32_t ticks)
{
    Rotation& tilt = graphic->getProperties().getRotation();
    if (movement) {
        movement->apply(*position);
        if (movement->getClassName() == "FloatMovement")
            movement->applyRotation(tilt, *position);
    }
    // Must follow the movement, or the proxy would lag a frame behind the boat.
    hullProxy->setPosition(*position);
    hullProxy->getGraphic()->getProperties().setRotation(tilt);
    if (movement)
        mouth.setLean(leanFor(movement->getSpeed()));
    mouth.applyPose();
    drawWithChildren(ticks);
}

void HeroBoat::drawWithChildren(uint32_t ticks)
{
    // The movement has already run this frame: the actor base only draws.
    Movement* moved = movement;
    movement = nullptr;
    TidalGameObject::update(ticks);
    // Put back because the next update, the mass ratio and the bounce all read it.
    movement = moved;
}

void HeroBoat::onCollision(GameObject* other, Position p1, Position p2, Position, Position)
{
    if (!other)
        return;
    // The class name alone decides the cast to an essence below, so no other class may return that
    // name.
    const std::string kind = other->getClassName();
    if (kind == "Essence")
        collect(static_cast<TidalGameObject*>(other));
    else if (kind == "Obstacle" || kind == "PirateBoat")
        bounce(other, p1, p2);
}

void HeroBoat::collect(TidalGameObject* essence)
{
    Level* level = Level::getInstance();
    const std::string id = essence->getId();
    // Removed from both the table and the list, so that goal tracking no longer finds it among the
    // level's actors.
    if (!id.empty())
        level->getActorsById().erase(id);
    level->getActors().remove(essence);
    essence->setActive(false, level->getPlayScreen());
    if (essence->getPosition()) {
        // Children are placed relative to the boat, so the offset is turned back by its tilt. With
        // an untilted boat at (100, 20), an essence at (130, 50) is placed at (30, 30) and does
        // not jump on screen.
        Position place = essence->getPosition()->minus(*position);
        RotationMovement(0, 0, -graphic->getProperties().getRotation().getAngle()).apply(place);
        essence->setPosition(place);
    }
    addChild(essence);
    ear.addEssence(static_cast<Essence*>(essence));
}

float HeroBoat::contactWidth(GameObject* other, const Position& p1, const Position& p2)
{
    const std::vector<Contact> contacts = Collision::getContacts(this, other);
    if (contacts.size() < 2)
        return std::fabs(p2.x - p1.x);
    const Contact& first = contacts.front();
    const Contact& last = contacts.back();
    // Both edges upright: the lines give no crossing and the contact no direction.
    if (isOrigin(crossing(first)) || isOrigin(crossing(last)))
        return -1;
    // Each end of the width is the middle between one point of the first contact and one of the
    // last. With x values 0 and 4 for one end, 10 and 8 for the other, the width is 9 - 2 = 7.
    const Position q1 = midpoint(first.p1, last.p2);
    const Position q2 = midpoint(first.p2, last.p1);
    return std::fabs(q2.x - q1.x);
}

float HeroBoat::massRatio(const GameObject* other) const
{
    const auto* mine = dynamic_cast<const FloatMovement*>(movement);
    const auto* theirs = dynamic_cast<const FloatMovement*>(other->getMovement());
    if (!mine || !theirs)
        return 1;
    // A weightless side (a file may leave the weight out) would give an endless speed.
    const float r = mine->getWeight() / theirs->getWeight();
    // Two zero weights give no number and one gives infinity or 0; all of these count as equal
    // weights.
    return std::isfinite(r) && r > 0 ? r : 1;
}

void HeroBoat::bounce(GameObject* other, const Position& p1, const Position& p2)
{
    const auto* obstacle = dynamic_cast<const Obstacle*>(other);
    const float ratio = obstacle ? obstacle->getBounceRatio() : 0;
    const float w = contactWidth(other, p1, p2);
    if (w < 0 || !other->getPosition())
        return;
    const float r = massRatio(other);
    const bool otherOnLeft = other->getPosition()->x < position->x;
    const float away = otherOnLeft ? 1.0f : -1.0f;  // the boat's way out; the other goes the other way
    // Something without a movement stays where it is and only the boat gives way.
    if (Movement* pushed = other->getMovement()) {
        const float m = std::min(w, widestJump);
        other->getPosition()->translate(-away * m, 0);
        pushed->setSpeed(-away * m * r * ratio);
    }
    // A width of 8 at ratio 0.5 counts as 2.5 for the boat; at ratio 0 the boat is not shifted at
    // all.
    const float m = w <= widestJump ? w : widestJump * ratio;
    position->translate(away * 0.2f * m, 0);
    if (movement)
        movement->setSpeed(away * m * ratio / r);
    if (auto* pirate = dynamic_cast<PirateBoat*>(other))
        pirate->stopSailing();
}
