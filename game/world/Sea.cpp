#include "game/world/Sea.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/PictureBatch.h"
#include "game/world/CubicSpline.h"

namespace {

const double twoPi = 6.283185307179586;
// The sea reaches this far beyond each end of the level and of the view.
const float overhang = 200.0f;

struct View {
    float left;
    float bottom;
    float width;
};

View currentView()
{
    Position origin;
    float width = 0;
    float height = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(origin, width, height);
    return View{origin.x, origin.y, width};
}

} // namespace

Sea::Sea(float width, float level, int res)
    : ownGraphic(new Graphic({}, GraphicProperties(), nullptr)), seaLevel(level), resolution(res)
{
    if (resolution < 1) {
        Console::printFormat("Sea: a resolution of %d cannot be drawn, using 256.", res);
        resolution = 256;
    }
    graphic = ownGraphic.get();
    setWidth(width);
}

Sea::~Sea() = default;

void Sea::setWidth(float width)
{
    if (!(width >= 0 && width <= widestLevel)) {
        Console::printFormat("Sea: impossible level width %g, using 0.", width);
        width = 0;
    }
    totalLength = width + 2 * overhang;
    pointCount = static_cast<int>(std::ceil(totalLength * 0.0068965517f));
    controlPoints.assign(pointCount, Position());
    restPoints.assign(pointCount, Position());
    secondDerivatives.assign(pointCount, 0.0);
    const float spacing = totalLength / (pointCount - 1);
    for (int i = 0; i < pointCount; ++i)
        controlPoints[i] = restPoints[i] = Position(i * spacing - overhang, 0);
}

Wave* Sea::addWave(Wave wave)
{
    waves.push_back(wave);
    return &waves.back();
}

Position Sea::getPointAt(double t) const
{
    const double first = controlPoints.front().x;
    const double last = controlPoints.back().x;
    const double x = last * t + first * (1 - t);
    // Beyond its ends the sea goes on flat at the height of each end: a view zoomed out wider
    // than the level still shows water out to its edges.
    const double along = std::clamp(x, first, last);
    double y = CubicSpline::evaluate(controlPoints.data(), secondDerivatives.data(), pointCount, along)
             + seaLevel;
    for (const Wave& wave : waves)
        y += wave.evaluate(x).y;
    return Position(static_cast<float>(x), static_cast<float>(y));
}

void Sea::update(uint32_t)
{
    swell();
    CubicSpline::computeSecondDerivatives(controlPoints.data(), pointCount, secondDerivatives.data());
    updateWaves();
    sampleAndDraw();
}

// Only the points in sight (and one sample step beyond) undulate; the rest wait as they were.
void Sea::swell()
{
    const View view = currentView();
    const float margin = view.width / resolution;
    for (int i = 0; i < pointCount; ++i) {
        const float x = restPoints[i].x;
        if (x > view.left - margin && x < view.left + view.width + margin)
            controlPoints[i] = Position(x, restPoints[i].y + swellAmplitude * std::cos(i * 1.0470928f + swellPhase));
    }
    swellPhase += swellSpeed;
    if (swellPhase > twoPi)
        swellPhase = 0;
}

void Sea::updateWaves()
{
    for (auto it = waves.begin(); it != waves.end();) {
        if (it->getState() == Wave::Finished) {
            it = waves.erase(it);
            continue;
        }
        it->update();
        it->computeSpline();
        ++it;
    }
}

void Sea::sampleAndDraw()
{
    const View view = currentView();
    const double t0 = view.left == 0 ? 0.0 : double(view.left) / totalLength;
    const double t1 = (double(view.left) + view.width + 2 * overhang) / totalLength;
    const double dt = (t1 - t0) / resolution;
    samples.assign(resolution + 1, Position());
    sampleCount = 0;
    for (double t = t0; t <= t1 && sampleCount <= resolution; t += dt)
        samples[sampleCount++] = getPointAt(t);

    const float z = graphic ? graphic->getProperties().getDepth() : 0.0f;
    PictureBatch::flush();
    drawWater(view.bottom, z);
    drawLine(z);
}

// The water body fills from the surface down to the bottom of the view.
void Sea::drawWater(float bottom, float z) const
{
    glColor3f(fillColor.red, fillColor.green, fillColor.blue);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < sampleCount; ++i) {
        glVertex3f(samples[i].x, samples[i].y, z);
        glVertex3f(samples[i].x, bottom, z);
    }
    glEnd();
}

void Sea::drawLine(float z) const
{
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(lineColor.red, lineColor.green, lineColor.blue, lineColor.alpha);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < sampleCount; ++i)
        glVertex3f(samples[i].x, samples[i].y, z);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

// Found from the samples' own span, not from the view: the camera moves and zooms between the
// drawing and the queries, and a jump of the view would otherwise read the surface of another
// place. While the view stays put both give the same index.
int Sea::sampleIndex(float x, float& fraction) const
{
    if (sampleCount < 2 || !(x >= samples[0].x && x <= samples[sampleCount - 1].x))
        return -1;
    const float d = x - samples[0].x;
    const float spacing = (samples[sampleCount - 1].x - samples[0].x) / (sampleCount - 1);
    fraction = std::fmod(d, spacing) / spacing;
    return std::clamp(static_cast<int>(std::floor(d / spacing)), 0, sampleCount - 2);
}

float Sea::getHeightAt(const Position& p) const
{
    float fraction = 0;
    const int i = sampleIndex(p.x, fraction);
    if (i < 0)
        return 0;
    return samples[i].y + (samples[i + 1].y - samples[i].y) * fraction;
}

float Sea::getSlopeAt(const Position& p) const
{
    float fraction = 0;
    const int i = sampleIndex(p.x, fraction);
    if (i < 0)
        return 0;
    return samples[i + 1].y - samples[i].y;
}
