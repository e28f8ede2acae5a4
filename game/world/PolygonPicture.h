/*
 * Holds a polygon and two colours that draw() reads afresh each time, so a setter takes effect at
 * the next drawing.
 */
#pragma once

#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"

// A filled outline drawn with a smooth border: the hero boat's hull.
class PolygonPicture : public Picture {
public:
    PolygonPicture();
    void draw() override;

    void setPolygon(const Polygon& p) { polygon = p; }
    const Polygon& getPolygon() const { return polygon; }
    void setLineColor(const Color& c) { lineColor = c; }
    void setFillColor(const Color& c) { fillColor = c; }
    const Color& getLineColor() const { return lineColor; }
    const Color& getFillColor() const { return fillColor; }

private:
    Polygon polygon;
    Color lineColor{0, 0, 0, 1};
    // The fill uses only red, green and blue; the fourth value does not reach it.
    Color fillColor{0, 0, 0, 1};
};
