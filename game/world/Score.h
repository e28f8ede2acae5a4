#pragma once

#include "game/world/TidalGameObject.h"

// The player's points in this level.
class Score : public TidalGameObject {
public:
    Score() = default;
};
