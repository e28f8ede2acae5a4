/*
 * Works through a queue of essences one at a time. For the front essence it plans once, storing a
 * hop distance and a jump height. Updates then take one step each: the hop until runLeft is 0, the
 * jump until jumpLeft is 0, and last the catch, which hands the essence on and clears the target.
 * The speed is shared by these phases and carries over between updates. The steps change the
 * state, and applyState afterwards swaps the pictures to match.
 */
#include "game/world/Ear.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameManager.h"
#include "engine/sound/PitchedSound.h"
#include "game/voice/SoundPool.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Level.h"

namespace {

// Where a part animation stands in a state. A mirror of -1 leaves the image's mirror alone.
struct PartPlace {
    float x, y;
    bool placesDepth;
    float depth;
    int mirror;
};

// One state's pictures: a run of body cells from firstCell, the body's shift, and the places of
// the two part animations in the order partsOf returns them.
struct Look {
    int firstCell;
    int cellCount;
    float bodyX;
    PartPlace first, second;
};

// Indexed by state; entry 0 is never shown.
const Look looks[7] = {
    {0, 9, 0, {0, 0, false, 0, -1}, {0, 0, false, 0, -1}},
    {9, 10, 0, {-40, -52, false, 0, 0}, {-40, -52, false, 0, 0}},
    {19, 10, 10, {-25, -52, false, 0, 1}, {-42, -52, false, 0, 1}},
    {9, 10, 0, {-38, -55, true, 1, 0}, {-45, -55, false, 0, 0}},
    {19, 10, 0, {-5, -55, true, -1, 1}, {-20, -55, false, 0, 1}},
    {0, 9, 0, {-66, -10, false, 0, -1}, {-38, -65, false, 0, -1}},
    {0, 9, 0, {-42, -30, false, 0, -1}, {-28, -55, false, 0, -1}},
};

const float startSpeed = 30;
// How far short of an essence the ear stops, and how far off the deck it may land.
const float catchSpacing = 40;
const float farOff = 85;
// Below this the ear's head can reach an essence without jumping.
const float headroom = 30;
const float minStep = 5;

std::vector<int> consecutive(int count)
{
    std::vector<int> cells(count);
    for (int i = 0; i < count; ++i)
        cells[i] = i;
    return cells;
}

BitmapPicture image(const char* path, float refX = 0, float refY = 0)
{
    GraphicProperties properties;
    properties.setReference(refX, refY);
    return BitmapPicture(path, properties, nullptr, 0);
}

StripedAnimatedBitmapPicture part(BitmapPicture* sheet, float w, float h, int fps, bool playing,
                                  const std::vector<int>& cells, int count, float depth)
{
    StripedAnimatedBitmapPicture animation(sheet, w, h, fps, playing, cells.data(), count);
    animation.getProperties().setDepth(depth);
    return animation;
}

// The mirror is set on the sheet itself, so hop left and hop right, which share their sheets, each
// have to set it.
void place(StripedAnimatedBitmapPicture* animation, const PartPlace& where)
{
    if (where.mirror >= 0)
        animation->getBitmap()->setMirror(where.mirror);
    animation->getProperties().setPosition(where.x, where.y);
    if (where.placesDepth)
        animation->getProperties().setDepth(where.depth);
}

// An object without a position counts as standing at the origin.
Position positionOf(const GameObject* object)
{
    return object->getPosition() ? *object->getPosition() : Position(0, 0);
}

} // namespace

// Members are built in the order of their declaration: frame lists and images come first, because
// the animations take pointers to them. setGraphic has to precede applyState, which fills the
// graphic.
Ear::Ear()
    : woosh(std::make_unique<PitchedSound>("./res/snd/woosh.wav", false)),
      bodyFrames(consecutive(29)),
      // The jump strips hold 53 cells, so their list runs to 52; the others take a prefix.
      partFrames(consecutive(53)),
      bodyImage(image("./res/img/ear/ear_body.png", 25, 40)),
      hopBackImage(image("./res/img/ear/ear_run_back.png")),
      hopFrontImage(image("./res/img/ear/ear_run_front.png")),
      jumpArmsImage(image("./res/img/ear/ear_jump_arms.png")),
      jumpLegsImage(image("./res/img/ear/ear_jump_legs.png")),
      catchLeftImage(image("./res/img/ear/ear_catch_left.png")),
      catchRightImage(image("./res/img/ear/ear_catch_right.png")),
      idleArmsImage(image("./res/img/ear/ear_idle_arms.png")),
      idleLegsImage(image("./res/img/ear/ear_idle_legs.png")),
      body(&bodyImage, 50, 80, 10, true, bodyFrames.data(), 9),
      hopBack(part(&hopBackImage, 71, 71, 12, false, partFrames, 22, -1)),
      hopFront(part(&hopFrontImage, 80, 64, 12, false, partFrames, 22, 1)),
      jumpArms(part(&jumpArmsImage, 131, 80, 12, true, partFrames, 53, -1)),
      jumpLegs(part(&jumpLegsImage, 66, 39, 12, true, partFrames, 53, -1)),
      catchLeft(part(&catchLeftImage, 39, 63, 24, true, partFrames, 16, 1)),
      catchRight(part(&catchRightImage, 61, 63, 24, true, partFrames, 16, 1)),
      idleArms(part(&idleArmsImage, 77, 54, 12, true, partFrames, 45, 1)),
      idleLegs(part(&idleLegsImage, 50, 30, 12, true, partFrames, 45, -1))
{
    // The swallow lasts exactly as long as the catch animation plays once.
    catchDuration = 1000 * catchLeft.getFrameCount() / catchLeft.getFramesPerSecond();
    woosh->setVolume(0.3f);
    bodyImage.loadTexture();
    setPosition(Position(0, 0));
    ownGraphic = std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr);
    setGraphic(ownGraphic.get());
    applyState();
}

Ear::~Ear()
{
    essences.clear();
}

// A target that needs neither hop nor jump goes to the catch in the same update that plans it.
// With the queue empty, the only movement left is the hop back on deck, after which the ear is
// Idle. A disabled ear keeps its queue and stands still.
void Ear::update(uint32_t ticks)
{
    if (enabled && !essences.empty()) {
        if (!target)
            plan();
        if (runLeft != 0) {
            hopStep();
            if (runLeft == 0)
                endHop();
        } else if (jumpLeft > 0) {
            jumpStep();
        } else {
            catchStep(ticks);
        }
    } else if (enabled && runLeft != 0) {
        hopStep();
        if (runLeft == 0) {
            endHop();
            state = Idle;
        }
    }
    applyState();
    TidalGameObject::update(ticks);
}

// An essence within farOff is met from catchSpacing away: from 0, one at 60 gives a run of 20, and
// one at 20 makes the ear back off to -20. For those further out the ear goes to the end of its
// reach.
void Ear::plan()
{
    target = essences.front();
    const Position t = positionOf(target);
    const float ex = x();
    if (t.x < -farOff) {
        runDistance = -reach - ex;
    } else if (t.x > farOff) {
        runDistance = reach - ex;
    } else {
        const float d = t.x - ex;
        runDistance = d < 0 ? d + catchSpacing : d - catchSpacing;
    }
    if (runDistance > 0 || (runDistance == 0 && ex < t.x)) {
        speed = startSpeed;
        state = HopRight;
    } else if (runDistance < 0 || (runDistance == 0 && ex > t.x)) {
        speed = -startSpeed;
        state = HopLeft;
    }
    // With the ear at 81, an essence at 150 needs a jump of 39, and one at 111 or below needs
    // none.
    jumpHeight = std::max(0.0f, t.y - (y() + headroom));
    runLeft = runDistance;
    jumpLeft = jumpHeight;
}

// The speed shrinks by a third per step in the first half of the run and grows by half in the
// second. A run of 60 from speed 30 moves 20, 13.3, 20 and the remaining 6.7, passing heights of
// about 93, 102 and 93.
void Ear::hopStep()
{
    // The first hop plays the first half of the strips, the next hop the second half; the
    // last frames of a second-half hop would reach one past the strip, so they hold its end.
    const int lastCell = hopBack.getFrameCount() - 1;
    const int p = std::min(
        lastCell, static_cast<int>(11 * (runDistance - runLeft) / runDistance) + runFrameBase);
    hopBack.setFrame(p);
    hopFront.setFrame(p);

    if (std::fabs(runLeft) >= std::fabs(runDistance) / 2)
        speed *= 0.6666667f;
    else
        speed *= 1.5f;

    // The slower the ear, the higher it is: the hop is an arc over the slow middle.
    float m = std::fabs(speed);
    if (m > 0 && m < 1)
        m = 1;
    position->setY(80 + 40 * (1 - m / 30));

    float step = speed;
    if (speed > 0 && speed < minStep)
        step = minStep;
    else if (speed < 0 && speed > -minStep)
        step = -minStep;
    // The last step takes just what is left, so runLeft becomes exactly 0, the value update tests
    // for.
    if (std::fabs(runLeft) < std::fabs(speed)) {
        position->translate(runLeft, 0);
        runLeft = 0;
    } else {
        position->translate(step, 0);
        runLeft -= step;
    }
}

void Ear::endHop()
{
    position->setY(restHeight);
    // Positive even after a hop to the left, because the jump uses it as an upward speed.
    speed = startSpeed;
    runFrameBase = runFrameBase == 0 ? 12 : 0;
}

// The first step uses the speed as it stands and later ones grow by half: a jump of 60 from speed
// 30 rises 30, then the remaining 30.
void Ear::jumpStep()
{
    if (state != Jump) {
        state = Jump;
        jumpArms.setFrame(0);
        jumpLegs.setFrame(0);
    }
    if (std::fabs(jumpLeft) < std::fabs(jumpHeight))
        speed *= 1.5f;
    const float step = speed >= minStep ? speed : minStep;
    if (std::fabs(jumpLeft) < std::fabs(speed)) {
        position->translate(0, jumpLeft);
        jumpLeft = 0;
    } else {
        position->translate(0, step);
        jumpLeft -= step;
    }
}

void Ear::catchStep(uint32_t ticks)
{
    if (state != CatchLeft && state != CatchRight)
        startCatch(ticks);

    // The essence shrinks into the ear as the swallow runs out.
    const float t =
        static_cast<float>(static_cast<int32_t>(catchStart + catchDuration - ticks)) / catchDuration;
    if (target->getGraphic())
        target->getGraphic()->getProperties().setScale(t, t);
    const Position ear = positionOf(this);
    target->setPosition(Position(ear.x + t * catchOffset.x, ear.y + t * catchOffset.y));

    // An ear that jumped sinks back while it swallows, stopping at restHeight.
    if (y() > restHeight) {
        speed *= 0.6666667f;
        const float step = speed >= minStep ? speed : minStep;
        if (y() - step >= restHeight)
            position->translate(0, -step);
        else
            position->setY(restHeight);
    }

    // The strip's last frame ends the catch, not the clock. Both catch strips are on show in
    // either direction, so catchLeft can speak for the pair.
    if (catchLeft.getFrame() == catchLeft.getFrameCount() - 1)
        finishCatch();
}

void Ear::startCatch(uint32_t ticks)
{
    state = runDistance < 0 ? CatchLeft : CatchRight;
    // Without this restart, a strip still on its last frame would end the catch in the update that
    // began it.
    catchLeft.setFrame(0);
    catchRight.setFrame(0);
    // Measured once from the ear; catchStep scales it down, so the essence closes in even while
    // the ear sinks.
    catchOffset = positionOf(target).minus(positionOf(this));
    catchStart = ticks;
    // The woosh comes from where the boat stands on the screen.
    const float boatX = parent ? positionOf(parent).x : x();
    Position viewOrigin;
    float viewWidth = 0, viewHeight = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(viewOrigin, viewWidth, viewHeight);
    woosh->setPan(screenPan(boatX, viewOrigin.x, viewWidth));
    woosh->play();
}

// The target is cleared only after the parent and the combo bar have been served. An ear at 50
// that went for an essence at 45 has run to 85, so it gets a hop of -15 back to its reach. If
// another essence waits, the next plan replaces that hop.
void Ear::finishCatch()
{
    if (y() != restHeight)
        position->setY(restHeight);
    if (parent)
        parent->removeChild(target);
    Level::getInstance()->getEssenceCombo()->add(target);
    essences.pop_front();
    target = nullptr;
    state = Idle;
    // Back on deck if the catch took the ear off its end.
    if (x() < -reach) {
        runDistance = runLeft = -reach - x();
        speed = startSpeed;
        state = HopRight;
    } else if (x() > reach) {
        runDistance = runLeft = reach - x();
        speed = -startSpeed;
        state = HopLeft;
    }
}

Ear::Parts Ear::partsOf(int s)
{
    switch (s) {
    case HopLeft:
    case HopRight:
        return {&hopBack, &hopFront};
    case CatchLeft:
    case CatchRight:
        return {&catchLeft, &catchRight};
    case Jump:
        return {&jumpArms, &jumpLegs};
    default:
        return {&idleArms, &idleLegs};
    }
}

// appliedState starts at 0, which is no state, so the first call unloads nothing and loads the
// idle images. The body's image stays loaded throughout, since every state uses it.
void Ear::applyState()
{
    if (state == appliedState)
        return;
    const Parts next = partsOf(state);
    // Hop left and right share their images, as do the two catches: keep those loaded.
    const bool sameImages = appliedState != 0 && partsOf(appliedState).first == next.first;
    if (appliedState != 0 && !sameImages) {
        const Parts shown = partsOf(appliedState);
        shown.first->getBitmap()->unloadTexture();
        shown.second->getBitmap()->unloadTexture();
    }
    graphic->getPictures().clear();
    const Look& look = looks[state];
    body.setFrames(bodyFrames.data() + look.firstCell, look.cellCount);
    body.getProperties().setPosition(look.bodyX, 0);
    graphic->addPicture(&body);
    place(next.first, look.first);
    graphic->addPicture(next.first);
    place(next.second, look.second);
    graphic->addPicture(next.second);
    if (!sameImages) {
        next.first->getBitmap()->loadTexture();
        next.second->getBitmap()->loadTexture();
    }
    appliedState = state;
}

float Ear::x() const
{
    return position->getX();
}

float Ear::y() const
{
    return position->getY();
}
