#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "game/world/Obstacle.h"
#include "game/world/PirateTextures.h"
#include "game/world/TidalGameObject.h"

class FloatMovement;
class GameState;
class Movement;
class PitchedSound;

// A pirate galleon with its crew and its cloud of smoke. It sails towards a hero boat that
// comes near, shouts when a wave jolts it, and a jolt while it leans hard throws it spinning
// into the air until it rights itself and falls back to the sea.
class PirateBoat : public Obstacle {
public:
    enum State { Sailing = 1, Thrown = 2, Halted = 3 };

    PirateBoat();
    ~PirateBoat() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "PirateBoat"; }

    bool isSailing() const { return state == Sailing; }
    void stopSailing() { sailingSpeed = 0; }
    void setState(int s) { state = s; }

    int getState() const { return state; }
    float getSailingSpeed() const { return sailingSpeed; }
    float getSpin() const { return spin; }
    int getCrewTimer(int i) const { return i == 1 ? crewTimer1 : crewTimer2; }
    Movement* getParkedMovement() const { return parkedMovement; }
    TidalGameObject* getCloud() { return &cloud; }
    BitmapPicture* getHullPicture() { return &hull; }
    BitmapPicture* getCloudPicture() { return &cloudPicture; }
    StripedAnimatedBitmapPicture* getCrewMember(int i) { return &crew[i - 1]; }
    PitchedSound* getBoatSound() const { return boatSound.get(); }
    PitchedSound* getCrewSound(int i) const { return i == 1 ? crewSound.get() : crewSound2.get(); }

    // How far the pirate sounds carry, and how near the hero boat must come to be chased.
    static constexpr float soundReach = 2048;
    static constexpr float chaseDistance = 1000;

private:
    FloatMovement* floatMovement() const;
    void updateSounds(uint32_t ticks);
    void sail(float angle, uint32_t ticks);
    void jolt(float angle, uint32_t ticks);
    void shout(int& timer, PitchedSound& sound);
    void chase();
    void fly(float angle, uint32_t ticks);
    void walk();
    void wobbleCloud();

    // Declared before the pictures that borrow its textures, so it goes after them.
    PirateTextures textures;
    BitmapPicture hull;
    std::array<BitmapPicture, 4> crewSheets;
    std::array<int, 61> frameTable;
    std::array<StripedAnimatedBitmapPicture, 4> crew;
    BitmapPicture cloudPicture;
    TidalGameObject cloud;
    GameState* cloudScreen = nullptr;
    float phase = 0;
    int state = Sailing;
    uint32_t thrownTime = 0;
    float sailingSpeed = 0;
    float spin = 0;
    Movement* parkedMovement = nullptr;
    std::unique_ptr<PitchedSound> boatSound;
    std::unique_ptr<PitchedSound> crewSound;
    std::unique_ptr<PitchedSound> crewSound2;
    uint32_t lastSoundUpdate = 0;
    uint32_t lastTicks = 0;
    int crewTimer1 = 0;
    int crewTimer2 = 0;
    float walkDirection = 1;
    std::unique_ptr<Graphic> shipGraphic;
    std::unique_ptr<Graphic> cloudGraphic;
};
