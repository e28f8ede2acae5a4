#pragma once

#include <string>

#include "game/world/Obstacle.h"

// A pirate ship the boat bounces off; it sails at the boat until it is hit.
class PirateBoat : public Obstacle {
public:
    PirateBoat() : Obstacle(false, 0) {}
    std::string getClassName() const override { return "PirateBoat"; }

    bool isSailing() const { return state == 1; }
    void stopSailing() { sailingSpeed = 0; }
    void setState(int s) { state = s; }
    float getSailingSpeed() const { return sailingSpeed; }

private:
    int state = 1;
    float sailingSpeed = 0;
};
