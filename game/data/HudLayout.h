#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/GraphicProperties.h"

// Where the score, the timer and the text box stand, and the decoration drawn under them.
class HudLayout {
public:
    HudLayout() : graphic({}, GraphicProperties(), nullptr) {}
    virtual ~HudLayout() = default;
    HudLayout(const HudLayout&) = delete;
    HudLayout& operator=(const HudLayout&) = delete;
    virtual std::string getClassName() const { return "HudLayout"; }

    static constexpr const char* path = "./res/dat/hud.tid";
    // The layout of the file; a file that is missing or does not parse gives an empty
    // layout, with a console line, so that the screens still come up.
    static std::shared_ptr<HudLayout> load(const std::string& file = path);

    Position scorePosition;
    Position timerPosition;
    Position textPosition;
    Graphic graphic;
};
