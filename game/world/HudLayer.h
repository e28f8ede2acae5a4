#pragma once

#include <cstdint>

#include "game/world/TidalGameObject.h"

// Holds the display widgets fixed on the screen while the camera moves, and at their
// screen size while it is zoomed out.
class HudLayer : public TidalGameObject {
public:
    HudLayer();
    ~HudLayer() override = default;
    void update(uint32_t ticks) override;
};
