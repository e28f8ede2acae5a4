#include "game/world/FloatMovement.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/sound/PitchedSound.h"
#include "game/world/Sea.h"
#include "game/world/ViewBounds.h"

namespace {

const float gravity = 9.8f;
const float splashVolume = 0.4f;
// How far above the surface an object must be to count as out of the water for its splashes.
// Things at rest bob a pixel or two out; anything that jumps or is thrown clears this at once.
const float splashBand = 6;

std::unique_ptr<PitchedSound> splashSound(const char* path)
{
    auto sound = std::make_unique<PitchedSound>(path, false);
    sound->setVolume(splashVolume);
    return sound;
}

float normalised(float angle)
{
    return angle - std::floor(angle / 360) * 360;
}

} // namespace

const FloatingWorld* FloatMovement::world = nullptr;

FloatMovement::FloatMovement(float weight, float volume, float floatDepth, float maxRiseSpeed,
                             float maxDepth, float maxAngle, float width)
    : weight(weight), volume(volume), floatDepth(floatDepth), maxRiseSpeed(maxRiseSpeed),
      maxDepth(maxDepth), maxAngle(maxAngle), width(width),
      splashIn(splashSound("./res/snd/sea/plouf1.wav")),
      splashOut(splashSound("./res/snd/sea/plouf2.wav"))
{
}

FloatMovement::~FloatMovement() = default;

void FloatMovement::setWorld(const FloatingWorld* w)
{
    world = w;
}

Sea* FloatMovement::surface()
{
    static bool told = false;
    if (!world && !told) {
        Console::print("FloatMovement: no world registered, nothing floats.");
        told = true;
    }
    Sea* sea = world ? world->getSea() : nullptr;
    return sea && sea->hasSurface() ? sea : nullptr;
}

// The angle of the surface's rise over one sample step, in radians.
float FloatMovement::slopeAngle(const Sea& sea, const Position& position)
{
    return std::atan2(sea.getSlopeAt(position), ViewBounds::current().width / sea.getResolution());
}

void FloatMovement::apply(Position& position)
{
    Sea* sea = surface();
    if (!sea)
        return;
    depth = sea->getHeightAt(position) - position.y;
    position.translate(speed, 0);
    keepInLevel(position);
    if (depth > maxDepth || (depth > 0 && verticalSpeed > maxDepth)) {
        throwUp();
        drift(*sea, position);
    } else if (depth > 0) {
        // Set on the resting line, then bobbing by how far below it the object was.
        position.y = sea->getHeightAt(position) - floatDepth;
        verticalSpeed = (depth - floatDepth) * volume;
        drift(*sea, position);
    } else {
        verticalSpeed -= weight * gravity;
    }
    position.translate(0, verticalSpeed);
    splash(position);
}

void FloatMovement::keepInLevel(Position& position) const
{
    const float half = width / 2;
    const float levelWidth = world->getWidth();
    if (position.x < half)
        position.x = half;
    else if (position.x > levelWidth - half)
        position.x = levelWidth - half;
}

// Covered by a wave: a push up by how deep it went, capped; a faster rise is kept.
void FloatMovement::throwUp()
{
    const float excess = depth - maxDepth;
    const float impulse = excess <= maxRiseSpeed / volume ? excess * volume : maxRiseSpeed;
    if (impulse > verticalSpeed)
        verticalSpeed = impulse;
}

// Down the slope, away from a crest, and slowed by the water.
void FloatMovement::drift(const Sea& sea, const Position& position)
{
    speed -= 2 * std::sin(slopeAngle(sea, position));
    if (depth > 0) {
        speed *= 0.9f;
        if (std::fabs(speed) < 0.01f)
            speed = 0;
    }
}

// Into the water or out of it, once per change of side; the first frame only finds the side.
void FloatMovement::splash(const Position& position)
{
    const Side now = depth > 0 ? Side::Water : depth < -splashBand ? Side::Air : side;
    const bool heard = side != Side::Unknown && now != side;
    side = now;
    if (!heard)
        return;
    PitchedSound* sound = now == Side::Water ? splashIn.get() : splashOut.get();
    const ViewBounds view = ViewBounds::current();
    sound->setPan(2 * (position.x - view.left) / view.width - 1);
    sound->play();
}

void FloatMovement::applyRotation(Rotation& rotation, Position& position)
{
    Sea* sea = surface();
    if (!sea)
        return;
    const float current = rotation.getAngle();
    float target = 0;
    if (depth > maxDepth || depth > 0)
        target = slopeAngle(*sea, position) * 57.29578f;
    else
        target = current < 180 ? current * 0.9f : current + (360 - current) * 0.1f;
    target = normalised(target);
    if (maxAngle < target && target < 360 - maxAngle)
        target = target <= 180 ? maxAngle : 360 - maxAngle;
    tilt.setAngle(normalised(target - current));
    rotation.rotate(tilt.getAngle());
}
