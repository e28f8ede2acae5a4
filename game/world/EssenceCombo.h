#pragma once

#include "game/world/TidalGameObject.h"

// The bar where collected essences line up into scored runs.
class EssenceCombo : public TidalGameObject {
public:
    EssenceCombo() = default;
};
