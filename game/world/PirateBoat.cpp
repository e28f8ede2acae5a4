/*
 * Runs a ship as a small state machine driven by update(). While Sailing it looks for a jolt in
 * the tilt change first and chases the hero boat only if there is none; a jolt at a steep angle
 * parks its movement and turns it Thrown, and fly() gives the movement back once it is upright
 * again. Sound levels, the pacing crew member, the cloud and the shout timers go on in every
 * state. The cloud is a separate object on the play screen, so the ship must move it along and
 * take it off the screen itself.
 */
#include "game/world/PirateBoat.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/GameManager.h"
#include "engine/sound/PitchedSound.h"
#include "game/voice/SoundPool.h"
#include "game/world/FloatMovement.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"

namespace {

// Each picture has one reference point for sailing and one for flight; jolt() and fly() switch
// both pictures together.
const Position hullReference(156, 56);
const Position thrownHullReference(156, 150);
const Position cloudReference(280, 128);
const Position thrownCloudReference(256, 256);
const float sailingAcceleration = 0.15f;
const float maxSailingSpeed = 6;
const float spinRate = 15;
const uint32_t soundPeriod = 50;
const uint32_t minFlightTime = 3000;
// A tilt change beyond this, either way, is a jolt; a jolt while leaning at least
// throwAngle either way throws the ship; it rights itself once within uprightAngle.
const float joltAngle = 20;
const float throwAngle = 65;
const float uprightAngle = 20;

BitmapPicture image(const char* path)
{
    return BitmapPicture(path, GraphicProperties(), nullptr, 0);
}

std::array<int, 61> frameTable()
{
    std::array<int, 61> table;
    for (int i = 0; i < 61; ++i)
        table[i] = i;
    return table;
}

StripedAnimatedBitmapPicture crewMember(BitmapPicture& sheet, float cell, const int* frames,
                                        int count, float x, float y)
{
    StripedAnimatedBitmapPicture member(&sheet, cell, cell, 12, true, frames, count);
    member.getProperties().setPosition(x, y);
    return member;
}

// An object without a position counts as being at the origin; the object itself must not be null.
Position positionOf(const GameObject* object)
{
    return object->getPosition() ? *object->getPosition() : Position(0, 0);
}

// Gives 10000 to 19999 ticks, drawn separately for each timer so that the two shouts drift apart.
int nextShoutDelay()
{
    return 10000 + std::rand() % 10000;
}

} // namespace

// The base is told to make no float of its own, since the destructor here deletes whatever
// movement points to. The sheets and the frame table are declared before the crew, which takes
// pointers into both.
PirateBoat::PirateBoat()
    : Obstacle(false, 0),
      hull(image("./res/img/pirate/galion.png")),
      crewSheets{{image("./res/img/pirate/pirate1.png"), image("./res/img/pirate/pirate2_01.png"),
                  image("./res/img/pirate/pirate3_01.png"), image("./res/img/pirate/pirate4.png")}},
      frameTable(::frameTable()),
      crew{{crewMember(crewSheets[0], 122, frameTable.data(), 61, 20, 47),
            crewMember(crewSheets[1], 107, frameTable.data(), 36, -150, 35),
            crewMember(crewSheets[2], 93, frameTable.data(), 51, -77, 200),
            crewMember(crewSheets[3], 96, frameTable.data(), 52, -20, 28)}},
      cloudPicture(image("./res/img/pirate/cloud.png"))
{
    setUseGraphicShape(false);
    // The level file places the ship; until then it rides at the origin.
    setPosition(Position(0, 0));
    shipGraphic = std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr);
    setGraphic(shipGraphic.get());

    hull.getProperties().setScale(1.3f, 1.3f);
    textures.lend(hull);
    shipGraphic->addPicture(&hull);
    for (StripedAnimatedBitmapPicture& member : crew)
        shipGraphic->addPicture(&member);
    hull.getProperties().setReference(hullReference);
    hull.getProperties().setPosition(0, 0);
    for (BitmapPicture& sheet : crewSheets)
        textures.lend(sheet);

    cloudPicture.getProperties().setReference(cloudReference);
    cloudPicture.getProperties().setAlpha(0.9f);
    textures.lend(cloudPicture);
    cloudGraphic = std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr);
    cloud.setGraphic(cloudGraphic.get());
    cloud.setPosition(Position(0, 0));
    cloudGraphic->addPicture(&cloudPicture);
    // The play screen draws the cloud on its own, just behind the ship.
    cloudScreen = Level::getInstance()->getPlayScreen();
    // The screen is remembered in cloudScreen so that the destructor takes the cloud off the same
    // one it was put on.
    cloud.setActive(true, cloudScreen);

    // The hull's outline, measured on the image from its reference point, unscaled.
    setOutline(Polygon({{74, 0}, {89, 60}, {-16, 194}, {-140, 20}, {-66, -10}}));

    cloudGraphic->getProperties().setDepth(0.91f);
    shipGraphic->getProperties().setDepth(0.92f);

    boatSound = std::make_unique<PitchedSound>("./res/snd/pirate/boat.wav", true);
    boatSound->play();
    crewSound = std::make_unique<PitchedSound>("./res/snd/pirate/crew.wav", false);
    crewSound2 = std::make_unique<PitchedSound>("./res/snd/pirate/crew2.wav", false);
    crewTimer1 = nextShoutDelay();
    lastTicks = 0;
    crewTimer2 = nextShoutDelay();
}

PirateBoat::~PirateBoat()
{
    boatSound->stop();
    // The screen would otherwise keep drawing a cloud that no longer exists.
    cloud.setActive(false, cloudScreen);
    // The ship owns its movement whether in use or parked; jolt() and fly() null the pointer they
    // move from, so the two never name the same object.
    delete movement;
    delete parkedMovement;
}

// Tells the type by its class name before casting, and returns null when there is no movement, as
// in flight, or one of another class.
FloatMovement* PirateBoat::floatMovement() const
{
    if (movement && movement->getClassName() == "FloatMovement")
        return static_cast<FloatMovement*>(movement);
    return nullptr;
}

void PirateBoat::update(uint32_t ticks)
{
    const float angle = graphic->getProperties().getRotation().getAngle();
    if (ticks - lastSoundUpdate > soundPeriod)
        updateSounds(ticks);
    // A ship thrown by sail() begins to fly at the next update, and a Halted one does neither.
    if (state == Sailing)
        sail(angle, ticks);
    else if (state == Thrown)
        fly(angle, ticks);
    walk();
    wobbleCloud();
    const int elapsed = static_cast<int>(ticks - lastTicks);
    crewTimer1 -= elapsed;
    crewTimer2 -= elapsed;
    lastTicks = ticks;
    TidalGameObject::update(ticks);
}

// Volume follows the distance to the hero boat, while pan follows where the ship's x lies in the
// current view.
void PirateBoat::updateSounds(uint32_t ticks)
{
    const Position ship = positionOf(this);
    const float d = std::sqrt(ship.squaredDistance(positionOf(Level::getInstance()->getHeroBoat())));
    const float volume = distanceVolume(d, soundReach);
    Position viewOrigin;
    float viewWidth = 0, viewHeight = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(viewOrigin, viewWidth, viewHeight);
    const float pan = screenPan(ship.x, viewOrigin.x, viewWidth);
    for (PitchedSound* sound : {boatSound.get(), crewSound.get(), crewSound2.get()}) {
        sound->setVolume(volume);
        sound->setPan(pan);
    }
    lastSoundUpdate = ticks;
}

void PirateBoat::sail(float angle, uint32_t ticks)
{
    // A ship left without a float movement by its level file just does not feel the waves.
    FloatMovement* floating = floatMovement();
    const float tilt = floating ? floating->getTiltChange() : 0;
    // The change is read as an angle from 0 to 360, so a small tilt the other way shows as, say,
    // 355: 30 and 330 are jolts, 5 and 355 are not.
    if (tilt > joltAngle && tilt < 360 - joltAngle)
        jolt(angle, ticks);
    else if (positionOf(this).squaredDistance(positionOf(Level::getInstance()->getHeroBoat())) <
             chaseDistance * chaseDistance)
        chase();
}

void PirateBoat::jolt(float angle, uint32_t ticks)
{
    // Throws from 65 up to just under 295 degrees. The spin takes the short way back to upright:
    // at 80 it is -15 an update, at 280 it is +15.
    if (angle >= throwAngle && angle < 360 - throwAngle) {
        spin = angle < 180 ? -spinRate : spinRate;
        parkedMovement = movement;
        movement = nullptr;
        state = Thrown;
        sailingSpeed = 0;
        thrownTime = ticks;
        hull.getProperties().setReference(thrownHullReference);
        cloudPicture.getProperties().setReference(thrownCloudReference);
        crewSound->stop();
        crewSound2->stop();
    }
    // After a throw both calls return at once and leave the timers alone, because the state is
    // already Thrown.
    shout(crewTimer1, *crewSound);
    shout(crewTimer2, *crewSound2);
}

// The timer, counted down in update(), must be below zero. It is then drawn anew even if the other
// shout was playing and this one stayed silent.
void PirateBoat::shout(int& timer, PitchedSound& sound)
{
    if (timer >= 0 || state == Thrown)
        return;
    // One shout at a time: a timer that runs out meanwhile just waits for another jolt.
    if (!crewSound->isPlaying() && !crewSound2->isPlaying())
        sound.play();
    timer = nextShoutDelay();
}

void PirateBoat::chase()
{
    const bool heroAhead = positionOf(Level::getInstance()->getHeroBoat()).x > positionOf(this).x;
    // From rest the top speed of 6 takes 40 updates, and a full reversal 80, so the ship runs past
    // the hero boat before it turns back.
    sailingSpeed += heroAhead ? sailingAcceleration : -sailingAcceleration;
    sailingSpeed = std::fmax(-maxSailingSpeed, std::fmin(maxSailingSpeed, sailingSpeed));
    position->translate(sailingSpeed, 0);
    // Run after the shift, so the float works with the new x.
    if (FloatMovement* floating = floatMovement())
        floating->apply(*position);
}

void PirateBoat::fly(float angle, uint32_t ticks)
{
    graphic->getProperties().getRotation().rotate(spin);
    position->translate(spin, std::fabs(spin) * 0.5f);
    // The angle is the one from before this update's turn. The upright window spans 40 degrees and
    // a turn is 15, so the ship cannot spin past it.
    if (ticks - thrownTime >= minFlightTime && (angle > 360 - uprightAngle || angle < uprightAngle)) {
        graphic->getProperties().setRotationAngle(0);
        movement = parkedMovement;
        parkedMovement = nullptr;
        state = Sailing;
        hull.getProperties().setReference(hullReference);
        cloudPicture.getProperties().setReference(cloudReference);
    }
}

void PirateBoat::walk()
{
    // The fourth crew member paces the deck between x -100 and -10.
    Position& at = crew[3].getProperties().getPosition();
    at.translate(walkDirection, 0);
    // The step that crosses a limit is kept and only the direction flips: at -9 it turns, and the
    // next step is back at -10.
    if (at.x < -100 || at.x > -10)
        walkDirection = -walkDirection;
}

void PirateBoat::wobbleCloud()
{
    // A full cycle takes about 63 updates; width and height swell by at most 2.5 percent, a
    // quarter cycle apart.
    phase += 0.1f;
    if (phase > 2 * M_PI)
        phase = 0;
    cloudGraphic->getProperties().setScale(1 + 0.025f * std::cos(phase),
                                           1 + 0.025f * std::sin(phase));
    cloud.setPosition(positionOf(this));
}
