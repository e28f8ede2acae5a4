#pragma once

#include <string>

#include "game/world/TidalGameObject.h"

// A bubble of earth, water or air that the boat collects. The type is an element mask.
class Essence : public TidalGameObject {
public:
    enum Element { Earth = 1, Water = 2, Air = 4 };

    explicit Essence(int type) : type(type) {}
    std::string getClassName() const override { return "Essence"; }

    int getType() const { return type; }

private:
    int type = 0;
};
