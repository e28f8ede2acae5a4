#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/world/Wave.h"

class Graphic;

// The surface everything floats on: a slow swell through points spaced along the level,
// the calm sea height, and the voice waves on top. Each frame it is sampled across the view
// and drawn; floating objects read those samples.
class Sea : public GameObject {
public:
    // Beyond about a thousand screens a width can only be a typing slip in a level file:
    // a wider one is refused, the sea then having no width.
    static constexpr float widestLevel = 1.0e6f;

    Sea(float width, float seaLevel, int resolution);
    ~Sea() override;

    void setWidth(float width);
    void setSeaLevel(float h) { seaLevel = h; }
    void setSwellAmplitude(float a) { swellAmplitude = a; }
    void setSwellSpeed(float s) { swellSpeed = s; }
    void setLineColor(const Color& c) { lineColor = c; }
    void setFillColor(const Color& c) { fillColor = c; }

    float getSeaLevel() const { return seaLevel; }
    int getResolution() const { return resolution; }
    std::list<Wave>& getWaves() { return waves; }
    bool hasSurface() const { return sampleCount > 0; }

    // The stored copy stays put until the sea drops it, one update after it has finished.
    Wave* addWave(Wave wave);
    // Point of the surface at a fraction of the sea's length; beyond 0 ... 1 the surface goes
    // on flat at the height of the nearer end.
    Position getPointAt(double t) const;
    // Height and rise over one sample step, from the last drawing (worked out afresh outside
    // it); 0 before the first drawing.
    float getHeightAt(const Position& p) const;
    float getSlopeAt(const Position& p) const;

    void update(uint32_t ticks) override;

private:
    void swell();
    void updateWaves();
    void sampleAndDraw();
    void drawWater(float bottom, float z) const;
    // Index of the sample left of x, or -1 when x is outside the samples.
    int sampleIndex(float x, float& fraction) const;
    // Needs two samples.
    float sampleSpacing() const;
    // The surface at x: swell, sea level and waves, without the samples.
    double surfaceAt(double x) const;

    std::unique_ptr<Graphic> ownGraphic;
    std::vector<Position> controlPoints;
    std::vector<Position> restPoints;
    int pointCount = 0;
    std::vector<double> secondDerivatives;
    std::vector<Position> samples;
    int sampleCount = 0;
    Color lineColor{0.15f, 0.45f, 0.55f, 1};
    Color fillColor{0.15f, 0.55f, 0.7f, 1};
    float totalLength = 0;
    float seaLevel = 0;
    int resolution = 256;
    float swellAmplitude = 5.0f;
    float swellSpeed = 0.03f;
    float swellPhase = 0;
    std::list<Wave> waves;
};
