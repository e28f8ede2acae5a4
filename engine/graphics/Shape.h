#pragma once

#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"

class Polygon {
public:
    Polygon() = default;
    explicit Polygon(const std::vector<Position>& vertices);
    Polygon(const Polygon& other);
    Polygon& operator=(const Polygon& other);
    virtual ~Polygon() = default;
    virtual std::string getClassName() const { return "Polygon"; }

    void addVertex(const Position& v);
    void setVertices(const std::vector<Position>& list);
    void computeBounds();
    std::vector<Position>& getVertices() { return vertices; }
    const std::vector<Position>& getVertices() const { return vertices; }
    const Position& getCenter() const { return center; }
    float getSquaredRadius() const { return squaredRadius; }
    Position getVertex(int i) const;

protected:
    void computeCenter();

    std::vector<Position> vertices;
    Position center;
    float squaredRadius = 0;
};

class Rectangle : public Polygon {
public:
    Rectangle(const Position& origin, float width, float height);
    std::string getClassName() const override { return "Rectangle"; }

    void getBounds(Position& origin, float& width, float& height) const;
};

class Shape {
public:
    Shape() = default;
    explicit Shape(const std::vector<Polygon>& polygons) : polygons(polygons) {}
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
    virtual ~Shape() = default;
    virtual std::string getClassName() const { return "Shape"; }

    void addPolygon(const Polygon& p) { polygons.push_back(p); }
    std::vector<Polygon>& getPolygons() { return polygons; }
    const std::vector<Polygon>& getPolygons() const { return polygons; }

private:
    std::vector<Polygon> polygons;
};
