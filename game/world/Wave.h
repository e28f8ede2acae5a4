#pragma once

#include "engine/graphics/GraphicProperties.h"

// One voice wave: a bump of eight points on top of the sea. It grows toward a target while
// the voice holds it, then dies out on its own as a damped swing once released.
class Wave {
public:
    enum State { Growing = 0, Released = 1, Finished = 2 };
    static constexpr int pointCount = 8;
    // A wave sung taller than this is heavy: it moves and rises slowly (see grow).
    static constexpr float heavyHeight = 250;

    explicit Wave(float x);
    // A copy starts its own decay: the decay time and the remembered crests are not carried.
    Wave(const Wave& other);
    Wave& operator=(const Wave&) = delete;

    void setTarget(const Position& p) { target = p; }
    void release() { state = Released; }
    int getState() const { return state; }
    // x: the horizontal centre; y: the height above the rest of the surface.
    Position& getPosition() { return crest; }

    void update();
    void computeSpline();
    // (x, height of the wave at x); 0 outside its eight points or while it has no shape.
    Position evaluate(double x) const;

private:
    void grow();
    void decay();
    void buildShape(float halfStep);
    void ripple();
    // The spline's slope at x.
    double slopeAt(double x) const;

    Position crest;
    Position target;
    int state = Growing;
    float ripplePhase = 0;
    float rippleSpeed = 0.08f;
    float decayTime = 0;
    Position releaseCrest;
    Position previousCrest;
    float previousDifference = 0;
    bool settled = false;
    Position points[pointCount];
    double secondDerivatives[pointCount] = {};
    // False while two neighbouring points share an x (a wave of height 0): no curve exists then.
    bool hasShape = false;
};
