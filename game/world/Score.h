#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/GraphicProperties.h"
#include "engine/graphics/TextPicture.h"
#include "game/world/TidalGameObject.h"

class Graphic;

// The player's points, right-aligned on the score's position.
class Score : public TidalGameObject {
public:
    Score();
    ~Score() override;
    void update(uint32_t ticks) override;

    void add(int points);
    int getValue() const { return value; }
    TextPicture& getLabel() { return label; }

private:
    int value = 0;
    Color color{1, 1, 1, 1};
    TextPicture label;
    std::unique_ptr<Graphic> ownGraphic;
};

// The digits of the score and the timer: a large font on an opaque box of the sea's blue.
TextPicture makeDigitsLabel(const std::string& text, const Color& color);
