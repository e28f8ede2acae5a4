#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"

// An ordered outline with a cached centre and radius; draws itself filled.
class Polygon {
public:
    Polygon() = default;
    explicit Polygon(const std::vector<Position>& vertices);
    Polygon(const Polygon& other);
    Polygon& operator=(const Polygon& other);
    virtual ~Polygon() = default;
    // Fills the polygon with GL_TRIANGLES at z = depth, every vertex shifted by -origin.
    virtual void draw(float depth, const Position& origin);
    virtual std::string getClassName() const { return "Polygon"; }

    void addVertex(const Position& v);
    void setVertices(const std::vector<Position>& list);
    void computeBounds();
    std::vector<Position>& getVertices() { return vertices; }
    const std::vector<Position>& getVertices() const { return vertices; }
    const Position& getCenter() const { return center; }
    float getSquaredRadius() const { return squaredRadius; }
    // Index counted from 0; a negative index gives the first vertex, one past the end the last.
    Position getVertex(int i) const;
    // The cached triangulation, three vertices per triangle (empty until the first draw).
    std::vector<Position> getTriangles() const;

protected:
    void computeCenter();
    // One step of the running mean: the centre of the vertices so far and the next one.
    void meanIn(const Position& v);
    void triangulate();
    bool isEar(const std::vector<size_t>& ring, size_t a, size_t b, size_t c) const;

    std::vector<Position> vertices;
    Position center;
    // The running mean's divisor, and how many vertices it has seen: adding a vertex takes one
    // step on from there instead of going over the whole outline again.
    float meanDivisor = 2;
    size_t meanCount = 0;
    float squaredRadius = 0;
    // Indices into vertices, three per triangle.
    std::vector<size_t> triangles;
    std::vector<Position> triangulatedVertices;
};

class Rectangle : public Polygon {
public:
    Rectangle(const Position& origin, float width, float height);
    ~Rectangle() override = default;
    std::string getClassName() const override { return "Rectangle"; }

    void getBounds(Position& origin, float& width, float& height) const;
};

// A set of polygons: the type of every collision outline.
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
    // Appends every polygon of this shape, each vertex mapped by the current OpenGL
    // model-view matrix, to `target`.
    void appendUnderModelView(Shape& target) const;

private:
    std::vector<Polygon> polygons;
};
