/*
 * Keeps polygon outlines with their centre and radius, fills them through OpenGL, and groups them
 * into shapes. A polygon's centre follows its vertices through addVertex and setVertices, while
 * the radius is renewed only by computeBounds. Drawing cuts the outline into triangles by ear
 * clipping and keeps the result until the vertices differ from those it was made from. Outlines of
 * four or more vertices need counter-clockwise order (y up) for the clipping to find its ears.
 */
#include "engine/graphics/Shape.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/PictureBatch.h"

namespace {

// Sign of the side of the line s-e on which p lies, as a cross product.
float side(const Position& p, const Position& s, const Position& e)
{
    return (p.x - s.x) * (e.y - s.y) - (p.y - s.y) * (e.x - s.x);
}

bool sameSide(const Position& p, const Position& q, const Position& s, const Position& e)
{
    return side(p, s, e) * side(q, s, e) > 0;
}

bool sameVertices(const std::vector<Position>& a, const std::vector<Position>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const Position& p, const Position& q) { return p.equals(q); });
}

// Corner a-b-c turns left (y up) or is straight.
bool isConvex(const Position& a, const Position& b, const Position& c)
{
    float alpha = std::atan2(a.y - b.y, a.x - b.x);
    const float beta = std::atan2(c.y - b.y, c.x - b.x);
    // Brings the difference into the range 0 to 2 pi. For (0,0), (1,0), (1,1) the angles are pi
    // and pi/2, so the difference is pi/2, a left turn. The same corners in reverse give pi/2 and
    // pi, and the added turn makes the difference 3 pi/2, a right turn.
    if (alpha < beta)
        alpha += 6.2831855f;
    return alpha - beta <= M_PI;
}

} // namespace

Polygon::Polygon(const std::vector<Position>& list) : vertices(list)
{
    computeCenter();
}

Polygon::Polygon(const Polygon& other)
    : vertices(other.vertices), center(other.center), meanDivisor(other.meanDivisor),
      meanCount(other.meanCount), squaredRadius(other.squaredRadius)
{
}

Polygon& Polygon::operator=(const Polygon& other)
{
    vertices = other.vertices;
    center = other.center;
    meanDivisor = other.meanDivisor;
    meanCount = other.meanCount;
    squaredRadius = other.squaredRadius;
    // The triangles belong to the old outline; emptied, they make the next draw cut the new one.
    triangles.clear();
    triangulatedVertices.clear();
    return *this;
}

void Polygon::addVertex(const Position& v)
{
    vertices.push_back(v);
    // The mean is a fold from the first vertex on: carrying it one step gives exactly what a
    // walk over every vertex gives. Vertices added or removed through getVertices start it anew.
    if (meanCount + 1 == vertices.size() && meanCount > 0)
        meanIn(v);
    else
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
    meanCount = 0;
    if (vertices.empty())
        return;
    center = vertices.front();
    // The first vertex is the mean already, so the second moves it by half: (0,0), (2,0), (2,2)
    // give (1,0) and then (1.33,0.67).
    meanDivisor = 2;
    for (const Position& v : vertices)
        meanIn(v);
}

void Polygon::meanIn(const Position& v)
{
    // Counts skipped vertices too, so that addVertex can compare it with the list's size;
    // meanDivisor grows only when the centre moves.
    ++meanCount;
    if (v.equals(center))
        return;
    center = Position(center.x + (v.x - center.x) / meanDivisor, center.y + (v.y - center.y) / meanDivisor);
    meanDivisor += 1;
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
    if (vertices.empty())
        return Position();
    if (i < 0)
        i = 0;
    return vertices[std::min(static_cast<size_t>(i), vertices.size() - 1)];
}

std::vector<Position> Polygon::getTriangles() const
{
    std::vector<Position> result;
    for (size_t index : triangles)
        result.push_back(triangulatedVertices[index]);
    return result;
}

void Polygon::draw(float depth, const Position& origin)
{
    // getVertices hands out the list for editing, so a change shows only by comparison with the
    // vertices last cut.
    const bool stale = triangles.empty() || !sameVertices(vertices, triangulatedVertices);
    if (stale)
        triangulate();
    PictureBatch::flush();
    glBegin(GL_TRIANGLES);
    for (size_t index : triangles) {
        const Position& v = vertices[index];
        glVertex3f(v.x - origin.x, v.y - origin.y, depth);
    }
    glEnd();
    if (stale)
        triangulatedVertices = vertices;
}

bool Polygon::isEar(const std::vector<size_t>& ring, size_t a, size_t b, size_t c) const
{
    const Position& pa = vertices[a];
    const Position& pb = vertices[b];
    const Position& pc = vertices[c];
    const float minX = std::min({pa.x, pb.x, pc.x});
    const float maxX = std::max({pa.x, pb.x, pc.x});
    const float minY = std::min({pa.y, pb.y, pc.y});
    const float maxY = std::max({pa.y, pb.y, pc.y});
    for (size_t index : ring) {
        if (index == a || index == b || index == c)
            continue;
        const Position& p = vertices[index];
        // The comparisons are strict, so a vertex on the triangle's edge, or one equal to a
        // corner, does not block the ear.
        const bool inBox = minX < p.x && p.x < maxX && minY < p.y && p.y < maxY;
        if (inBox && sameSide(p, pa, pb, pc) && sameSide(p, pb, pc, pa) && sameSide(p, pc, pa, pb))
            return false;
    }
    return true;
}

// Ear clipping. A clockwise or self-intersecting outline runs out of ears: after a full
// turn of the ring without one, the triangles found so far are all that is drawn.
void Polygon::triangulate()
{
    triangles.clear();
    if (vertices.size() < 4) {
        for (size_t i = 0; i < vertices.size(); ++i)
            triangles.push_back(i);
        return;
    }
    std::vector<size_t> ring(vertices.size());
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = i;
    size_t current = 0;
    size_t misses = 0;
    while (ring.size() >= 4) {
        if (misses >= ring.size())
            return;
        const size_t ia = current;
        const size_t ib = (ia + 1) % ring.size();
        const size_t ic = (ia + 2) % ring.size();
        const size_t a = ring[ia], b = ring[ib], c = ring[ic];
        if (isConvex(vertices[a], vertices[b], vertices[c]) && isEar(ring, a, b, c)) {
            triangles.insert(triangles.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ib));
            // Removing b moves a down one place when b had wrapped round to the front. In a ring
            // of 5 with ia = 4, entry 0 goes, a then sits at 3, and the search goes on at 0, where
            // c now is.
            const size_t positionOfA = ib < ia ? ia - 1 : ia;
            current = (positionOfA + 1) % ring.size();
            misses = 0;
        } else {
            current = (ia + 1) % ring.size();
            ++misses;
        }
    }
    // The three corners left form the last triangle: a counter-clockwise square 0, 1, 2, 3 gives
    // 0, 1, 2 and then 0, 2, 3.
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
}

Rectangle::Rectangle(const Position& origin, float width, float height)
    : Polygon({origin, origin.plus(Position(width, 0)), origin.plus(Position(width, height)),
               origin.plus(Position(0, height))})
{
}

void Rectangle::getBounds(Position& origin, float& width, float& height) const
{
    origin = vertices[0];
    // Relies on the constructor's order, where vertices 0 and 2 are opposite corners; a negative
    // width or height comes back negative.
    const Position extent = vertices[2].minus(vertices[0]);
    width = extent.x;
    height = extent.y;
}

void Shape::appendUnderModelView(Shape& target) const
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (const Polygon& polygon : polygons) {
        std::vector<Position> mapped;
        mapped.reserve(polygon.getVertices().size());
        // The vertices are flat, so z counts as 0 and the matrix's third column drops out; m[12]
        // and m[13] are the translation.
        for (const Position& v : polygon.getVertices())
            mapped.emplace_back(m[0] * v.x + m[4] * v.y + m[12], m[1] * v.x + m[5] * v.y + m[13]);
        target.addPolygon(Polygon(mapped));
    }
}
