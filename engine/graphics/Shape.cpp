#include "engine/graphics/Shape.h"

Polygon::Polygon(const std::vector<Position>& list) : vertices(list)
{
    computeCenter();
}

Polygon::Polygon(const Polygon& other)
    : vertices(other.vertices), center(other.center), squaredRadius(other.squaredRadius)
{
}

Polygon& Polygon::operator=(const Polygon& other)
{
    vertices = other.vertices;
    center = other.center;
    squaredRadius = other.squaredRadius;
    return *this;
}

void Polygon::addVertex(const Position& v)
{
    vertices.push_back(v);
    computeCenter();
}

void Polygon::setVertices(const std::vector<Position>& list)
{
    vertices = list;
    computeCenter();
}

// Running mean; a vertex equal to the mean so far is skipped, as the first one always is.
void Polygon::computeCenter()
{
    if (vertices.empty())
        return;
    Position c = vertices.front();
    float n = 2;
    for (const Position& v : vertices) {
        if (v.equals(c))
            continue;
        c = Position(c.x + (v.x - c.x) / n, c.y + (v.y - c.y) / n);
        n += 1;
    }
    center = c;
}

void Polygon::computeBounds()
{
    computeCenter();
    squaredRadius = 0;
    for (const Position& v : vertices) {
        const float d = center.squaredDistance(v);
        if (d > squaredRadius)
            squaredRadius = d;
    }
}

Position Polygon::getVertex(int i) const
{
    if (i < 0)
        i = 0;
    return vertices[static_cast<size_t>(i)];
}

Rectangle::Rectangle(const Position& origin, float width, float height)
    : Polygon({origin, origin.plus(Position(width, 0)), origin.plus(Position(width, height)),
               origin.plus(Position(0, height))})
{
}

void Rectangle::getBounds(Position& origin, float& width, float& height) const
{
    origin = vertices[0];
    const Position extent = vertices[2].minus(vertices[0]);
    width = extent.x;
    height = extent.y;
}
