#include "game/world/Sea.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/PictureBatch.h"
#include "game/world/CubicSpline.h"
#include "game/world/SmoothLine.h"
#include "game/world/ViewBounds.h"

namespace {

const double twoPi = 6.283185307179586;
// The sea reaches this far beyond each end of the level and of the view.
const float overhang = 200.0f;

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
    const double x = double(controlPoints.back().x) * t + double(controlPoints.front().x) * (1 - t);
    return Position(static_cast<float>(x), static_cast<float>(surfaceAt(x)));
}

double Sea::surfaceAt(double x) const
{
    // Beyond its ends the sea goes on flat at the height of each end: a view zoomed out wider
    // than the level still shows water out to its edges.
    const double along = std::clamp(x, double(controlPoints.front().x), double(controlPoints.back().x));
    double y = CubicSpline::evaluate(controlPoints.data(), secondDerivatives.data(), pointCount, along)
             + seaLevel;
    for (const Wave& wave : waves)
        y += wave.evaluate(x).y;
    return y;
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
    const ViewBounds view = ViewBounds::current();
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
    const ViewBounds view = ViewBounds::current();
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
    drawSmoothLine(samples.data(), static_cast<std::size_t>(sampleCount), lineColor, z, false);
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

float Sea::sampleSpacing() const
{
    return (samples[sampleCount - 1].x - samples[0].x) / (sampleCount - 1);
}

// Found from the samples' own span, not from the view: the camera moves and zooms between the
// drawing and the queries, and a jump of the view would otherwise read the surface of another
// place. While the view stays put both give the same index.
int Sea::sampleIndex(float x, float& fraction) const
{
    if (sampleCount < 2 || !(x >= samples[0].x && x <= samples[sampleCount - 1].x))
        return -1;
    const float d = x - samples[0].x;
    const float spacing = sampleSpacing();
    fraction = std::fmod(d, spacing) / spacing;
    return std::clamp(static_cast<int>(std::floor(d / spacing)), 0, sampleCount - 2);
}

// Out of the samples (an object off screen), the surface is worked out where it is asked: a
// height of 0 there would sink what floats far under the sea, to be thrown out of it when
// the view comes near.
float Sea::getHeightAt(const Position& p) const
{
    if (sampleCount < 2)
        return 0;
    float fraction = 0;
    const int i = sampleIndex(p.x, fraction);
    if (i < 0)
        return static_cast<float>(surfaceAt(p.x));
    return samples[i].y + (samples[i + 1].y - samples[i].y) * fraction;
}

float Sea::getSlopeAt(const Position& p) const
{
    if (sampleCount < 2)
        return 0;
    float fraction = 0;
    const int i = sampleIndex(p.x, fraction);
    if (i < 0)
        return static_cast<float>(surfaceAt(double(p.x) + sampleSpacing()) - surfaceAt(p.x));
    return samples[i + 1].y - samples[i].y;
}
