/*
 * Shows the player the current goal as a line of text on a plaque, with rings and marks on what is
 * in view and an arrow at the edge toward a target out of view. Each update first runs layOut,
 * which asks the tracker for the goal and works out the positions in screen pixels; the draw
 * methods only read that result. Shapes are drawn with direct OpenGL calls, the text through the
 * graphic, so the order of drawing and flushing decides what lies on top.
 */
#include "game/world/GoalDisplay.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/PictureBatch.h"
#include "engine/graphics/Shape.h"
#include "game/world/Essence.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/TextGameObject.h"

namespace {

// The house colours: navy ink round flat, bright fills.
const Color ink(0.11f, 0.16f, 0.29f, 1);
const Color gold(0.98f, 0.77f, 0.18f, 1);
const Color parchment(0.96f, 0.9f, 0.74f, 1);

constexpr float screenWidth = 1024;
constexpr float screenHeight = 768;
// The plaque's top, under the screen's top edge, and its margins round the text.
constexpr float plaqueTop = 756;
constexpr float plaqueMargin = 4;
constexpr float plaqueSide = 22;
// The arrow keeps between the HUD's lower band and the text box's lower edge.
constexpr float arrowMargin = 46;
constexpr float arrowLowest = 140;
constexpr float arrowHighest = 470;
// A zone's mark hangs this far over the calm sea; an essence's ring is this wide.
constexpr float zoneMarkHeight = 230;
constexpr float ringRadius = 44;

const double pi = 3.141592653589793;

void setColor(const Color& c)
{
    glColor4f(c.red, c.green, c.blue, c.alpha);
}

void fill(GLenum mode, const std::vector<Position>& points)
{
    glBegin(mode);
    for (const Position& p : points)
        glVertex2f(p.x, p.y);
    glEnd();
}

// Smooth lines get their soft edges through alpha, which needs blending. Blending and smoothing
// are off and the width is 1 afterwards, whatever they were before; the colour stays at c.
void outline(const std::vector<Position>& points, float width, const Color& c)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(width);
    setColor(c);
    fill(GL_LINE_LOOP, points);
    glLineWidth(1);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

// Turns the points counterclockwise about the origin, then shifts them: at 90 degrees the arrow's
// tip (34, 0) lands 34 above the given place. The points come in by value, so the shared shapes
// stay as they are.
std::vector<Position> moved(std::vector<Position> points, const Position& at, float degrees)
{
    const float c = std::cos(static_cast<float>(degrees * pi / 180)), s = std::sin(static_cast<float>(degrees * pi / 180));
    for (Position& p : points)
        p = Position(at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c);
    return points;
}

// A fat arrow pointing right, centred on its middle: a shaft and a head.
const std::vector<Position> shaft = {{-34, -11}, {2, -11}, {2, 11}, {-34, 11}};
const std::vector<Position> head = {{0, -26}, {34, 0}, {0, 26}};
// One loop round shaft and head together, so no ink line crosses the arrow where the two filled
// parts overlap, between x 0 and 2.
const std::vector<Position> arrowOutline = {{-34, -11}, {0, -11}, {0, -26}, {34, 0}, {0, 26}, {0, 11}, {-34, 11}};
// A mark pointing down at its tip.
const std::vector<Position> chevron = {{-18, 30}, {18, 30}, {0, 0}};

std::vector<Position> circle(const Position& at, float radius)
{
    std::vector<Position> points;
    for (int k = 0; k < 32; ++k) {
        const double a = 2 * pi * k / 32;
        points.emplace_back(at.x + radius * static_cast<float>(std::cos(a)), at.y + radius * static_cast<float>(std::sin(a)));
    }
    return points;
}

} // namespace

GoalDisplay::GoalDisplay()
    : label("./res/fonts/4990810_.TTF", " ", 24, TextPicture::Blended, ink, 0, 0, Color()),
      ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    ownGraphic->addPicture(&label);
    setGraphic(ownGraphic.get());
    setPosition(Position(0, 0));
}

GoalDisplay::~GoalDisplay() = default;

void GoalDisplay::update(uint32_t ticks)
{
    if (hidden)
        return;
    layOut(ticks);
    // Pictures still waiting in the batch have to come out before the direct drawing, or they
    // would land on top of the plaque. The second flush does the same for the label before the
    // marks and the arrow.
    PictureBatch::flush();
    if (lineShown)
        drawPlaque();
    label.getProperties().setAlpha(lineShown ? 1 : 0);
    TidalGameObject::update(ticks);
    PictureBatch::flush();
    drawMarks();
    if (arrowShown)
        drawArrow();
}

void GoalDisplay::hide()
{
    hidden = true;
    lineShown = arrowShown = false;
    marks.clear();
    rings.clear();
}

void GoalDisplay::layOut(uint32_t ticks)
{
    Level* level = Level::getInstance();
    const Position boat = *level->getHeroBoat()->getPosition();
    tracker.update(*level, boat);
    const std::string text = tracker.hasGoal() ? tracker.getText() : " ";
    // Set only on a change, so that an unchanged line is not rendered again every frame.
    if (text != label.getText())
        label.setText(text);
    if (label.isDirty()) {
        label.unloadTexture();
        label.render();
        // Hung from its top-left corner, as the text box's lines are.
        label.getProperties().setReference(0, label.getHeight());
        // Centred: a text 200 wide starts at x 512 - 100 = 412, with its top at 756 - 4 = 752.
        label.getProperties().setPosition(screenWidth / 2 - label.getTextWidth() / 2, plaqueTop - plaqueMargin);
    }
    lineShown = tracker.hasGoal() && !level->getTextGameObject()->isShown();

    GameManager* manager = GameManager::getInstance();
    Position corner;
    float width = 0, height = 0;
    manager->getViewRectangle().getBounds(corner, width, height);
    // Zoom is world units per screen pixel, and values below 1 count as 1. With the view's corner
    // at x 500 and a zoom of 1.5, world x 800 falls on screen x 300 / 1.5 = 200.
    const float zx = std::max(manager->getZoomX(), 1.0f), zy = std::max(manager->getZoomY(), 1.0f);
    auto onScreen = [&](const Position& p) { return Position((p.x - corner.x) / zx, (p.y - corner.y) / zy); };
    // Swings between -6 and 6 about once in 1047 ticks. The remainder keeps the number small
    // enough for a float to hold exactly.
    const float bob = 6 * std::sin(static_cast<float>(ticks % 100000) * 0.006f);

    marks.clear();
    rings.clear();
    for (const Essence* essence : tracker.getMarkedEssences()) {
        const Position p = onScreen(*essence->getPosition());
        if (p.x < 0 || p.x > screenWidth || p.y < 0 || p.y > screenHeight)
            continue;
        rings.push_back(p);
        // The mark's tip hangs 46 to 58 above the essence's centre, beyond the ring's radius of
        // 44.
        marks.emplace_back(p.x, p.y + ringRadius + 8 + bob);
    }
    arrowShown = false;
    Position target;
    if (!tracker.getTarget(target))
        return;
    const Position t = onScreen(target);
    const bool inSight = t.x >= 0 && t.x <= screenWidth && t.y >= 0 && t.y <= screenHeight;
    if (inSight) {
        if (tracker.getMarkedEssences().empty()) {
            // The height comes from the sea level, not from the target's own y, and is converted
            // the way onScreen does it.
            const float y = (level->getSea()->getSeaLevel() + zoneMarkHeight - corner.y) / zy;
            marks.emplace_back(t.x, y + bob);
        }
        return;
    }
    arrowShown = true;
    // The target is off the screen and the allowed area lies inside it, so the two points differ
    // and the angle is defined. A target at (1500, 900) puts the arrow at (978, 470), turned by
    // about 39 degrees.
    arrowAt = Position(std::clamp(t.x, arrowMargin, screenWidth - arrowMargin),
                       std::clamp(t.y, arrowLowest, arrowHighest));
    arrowAngle = static_cast<float>(std::atan2(t.y - arrowAt.y, t.x - arrowAt.x) * 180 / pi);
    // Nudged along its own direction, so that it seems to pull toward the goal.
    const float pull = 0.5f * (bob + 6);
    // The pull runs from 0 to 6, so even at x 978 the tip of an arrow pointing right reaches only
    // 978 + 6 + 34 = 1018 of 1024.
    arrowAt.translate(pull * std::cos(static_cast<float>(arrowAngle * pi / 180)),
                      pull * std::sin(static_cast<float>(arrowAngle * pi / 180)));
}

void GoalDisplay::drawPlaque() const
{
    const float half = label.getTextWidth() / 2 + plaqueSide;
    const float bottom = plaqueTop - label.getTextHeight() - 2 * plaqueMargin;
    const std::vector<Position> plaque = {{screenWidth / 2 - half, bottom},
                                          {screenWidth / 2 + half, bottom},
                                          {screenWidth / 2 + half, plaqueTop},
                                          {screenWidth / 2 - half, plaqueTop}};
    setColor(parchment);
    fill(GL_QUADS, plaque);
    outline(plaque, 3, ink);
}

void GoalDisplay::drawArrow() const
{
    setColor(gold);
    fill(GL_QUADS, moved(shaft, arrowAt, arrowAngle));
    fill(GL_TRIANGLES, moved(head, arrowAt, arrowAngle));
    outline(moved(arrowOutline, arrowAt, arrowAngle), 3.5f, ink);
}

void GoalDisplay::drawMarks() const
{
    for (const Position& ring : rings) {
        // The wider ink ring goes first, so that it shows as a dark edge on both sides of the gold
        // one.
        outline(circle(ring, ringRadius), 7, ink);
        outline(circle(ring, ringRadius), 3.5f, gold);
    }
    for (const Position& mark : marks) {
        const std::vector<Position> shape = moved(chevron, mark, 0);
        setColor(gold);
        fill(GL_TRIANGLES, shape);
        outline(shape, 3.5f, ink);
    }
}
