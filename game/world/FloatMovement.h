#pragma once

#include <memory>
#include <string>

#include "engine/motion/Movement.h"

class PitchedSound;
class Sea;

// What floating objects need of the world they are in: the sea under them and the width of
// the level that holds them. The level registers itself with FloatMovement::setWorld while
// it exists; tests register their own.
class FloatingWorld {
public:
    virtual ~FloatingWorld() = default;
    virtual Sea* getSea() const = 0;
    virtual float getWidth() const = 0;
};

// Makes its owner float on the sea: pulled down in the air, lifted in the water, thrown up
// when a wave has covered it, sliding down the slopes, tilted with them, splashing as it
// drops in or jumps out. All of it once per frame, tuned for 30 frames per second.
class FloatMovement : public Movement {
public:
    FloatMovement(float weight, float volume, float floatDepth, float maxRiseSpeed, float maxDepth,
                  float maxAngle, float width);
    ~FloatMovement() override;

    void apply(Position& position) override;
    std::string getClassName() const override { return "FloatMovement"; }
    // One frame of tilt toward the surface's slope; called after apply in the same frame.
    void applyRotation(Rotation& rotation, Position& position) override;

    void setWeight(float w) { weight = w; }
    void setVolume(float v) { volume = v; }
    void setFloatDepth(float d) { floatDepth = d; }
    void setMaxDepth(float d) { maxDepth = d; }
    void setMaxAngle(float a) { maxAngle = a; }
    float getWeight() const { return weight; }
    float getVolume() const { return volume; }
    float getFloatDepth() const { return floatDepth; }
    float getMaxDepth() const { return maxDepth; }
    float getMaxAngle() const { return maxAngle; }

    float getVerticalSpeed() const { return verticalSpeed; }
    // The turn of the last applyRotation, in degrees, 0 ... 360.
    float getTiltChange() const { return tilt.getAngle(); }

    static void setWorld(const FloatingWorld* world);

private:
    // The sea once it has been drawn; null before that or without a world.
    static Sea* surface();
    static float slopeAngle(const Sea& sea, const Position& position);
    void keepInLevel(Position& position) const;
    void throwUp();
    void drift(const Sea& sea, const Position& position);
    void splash(const Position& position);

    float weight;
    float volume;
    float floatDepth;
    float maxRiseSpeed;
    float maxDepth;
    float maxAngle;
    float width;
    // Which side of the surface the splashes last heard the object on. It changes sides only
    // once it is in the water, or clear of it by more than a small band: an object resting
    // at the surface crosses it every frame by a pixel or two, which is no splash.
    enum class Side { Unknown, Water, Air };

    float verticalSpeed = 0;
    float depth = 0;
    Side side = Side::Unknown;
    Rotation tilt;
    std::unique_ptr<PitchedSound> splashIn;
    std::unique_ptr<PitchedSound> splashOut;

    static const FloatingWorld* world;
};
