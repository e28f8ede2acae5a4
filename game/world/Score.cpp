/*
 * Keeps a running total and shows it as text. add() changes the number and the label's text at
 * once, while update() renders the label only when it is dirty, so several additions between two
 * updates share one rendering.
 */
#include "game/world/Score.h"

#include "engine/graphics/Graphic.h"

TextPicture makeDigitsLabel(const std::string& text, const Color& color)
{
    return TextPicture("./res/fonts/4990810_.TTF", text, 50, TextPicture::Shaded, color, 0, 0,
                       Color(0.3137f, 0.4705f, 0.5686f, 1));
}

// color is declared before label, so it already has its value when the label is made from it.
Score::Score()
    : label(makeDigitsLabel("0", color)),
      ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    ownGraphic->addPicture(&label);
    setGraphic(ownGraphic.get());
    setPosition(Position(0, 0));
}

Score::~Score() = default;

void Score::add(int points)
{
    value += points;
    label.setText(std::to_string(value));
    label.setTextColor(color);
}

void Score::update(uint32_t ticks)
{
    if (label.isDirty()) {
        label.unloadTexture();
        label.render();
        // Right-aligned: the last digit stays on the score's position as the number grows.
        label.getProperties().setReference(label.getTextWidth(), 0);
    }
    TidalGameObject::update(ticks);
}
