#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/TextPicture.h"
#include "game/world/GoalTracker.h"
#include "game/world/TidalGameObject.h"

class Graphic;

// The current goal kept in sight, in the heads-up display: its text on a small plaque at the
// top of the screen while the text box is closed, a bobbing mark over the goal's place when
// it is on screen (a ring round each essence asked for), and an arrow at the screen's edge
// pointing to it when it is not.
class GoalDisplay : public TidalGameObject {
public:
    // Letters that fit on the plaque at its font size; a longer goal is cut by the screen.
    static constexpr int longestGoal = 60;

    GoalDisplay();
    ~GoalDisplay() override;
    void update(uint32_t ticks) override;
    // Once the level has ended nothing is left to aim for: shows nothing from then on.
    void hide();

    // What the last update showed, in screen pixels from the bottom-left corner.
    bool isLineShown() const { return lineShown; }
    const std::string& getLine() const { return label.getText(); }
    bool isArrowShown() const { return arrowShown; }
    const Position& getArrowPosition() const { return arrowAt; }
    // Degrees, counter-clockwise from pointing right.
    float getArrowAngle() const { return arrowAngle; }
    // The marks over goal places on screen.
    const std::vector<Position>& getMarks() const { return marks; }

private:
    void layOut(uint32_t ticks);
    void drawPlaque() const;
    void drawArrow() const;
    void drawMarks() const;

    bool hidden = false;
    GoalTracker tracker;
    TextPicture label;
    std::unique_ptr<Graphic> ownGraphic;
    bool lineShown = false;
    bool arrowShown = false;
    Position arrowAt;
    float arrowAngle = 0;
    std::vector<Position> marks;
    std::vector<Position> rings;
};
