#pragma once

#include "game/world/TidalGameObject.h"

// The parchment text box of the level's script.
class TextGameObject : public TidalGameObject {
public:
    TextGameObject() = default;
};
