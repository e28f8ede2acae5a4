/*
 * Checks the geometry of polygons, rectangles and shapes, first as plain data and then with a GL
 * context. Centre, radius, vertex access and bounds need no context. Triangles are produced by
 * Polygon::draw(), so the PolygonDrawing tests draw an outline before they look at getTriangles().
 * Whether a triangulation is right is judged by its number of triangles and its total area, and
 * filling by reading pixels back.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Shape.h"
#include "support/GlContext.h"

namespace {

void expectAt(const Position& p, float x, float y, const char* what = "")
{
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
}

// Sum of the triangles' areas, each taken positive.
float triangulatedArea(const Polygon& polygon)
{
    const std::vector<Position> t = polygon.getTriangles();
    float area = 0;
    // Three entries make a triangle, and half the cross product of two sides is its area. Because
    // no area counts as negative, triangles that overlap or leave the outline raise the sum
    // instead of cancelling out. Writing i + 2 < size() also holds for an empty list, where size()
    // - 2 would wrap.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        area += std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                          (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) / 2;
    return area;
}

} // namespace

TEST(Polygon, CentreIsTheMeanAndRadiusWaitsForComputeBounds)
{
    Polygon p({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    expectAt(p.getCenter(), 2, 1);
    EXPECT_EQ(p.getSquaredRadius(), 0) << "the constructor leaves the radius alone";
    p.computeBounds();
    // The radius is kept squared: from the centre (2, 1) to the corner (0, 0) it is 4 + 1 = 5.
    EXPECT_FLOAT_EQ(p.getSquaredRadius(), 5);

    // The plain mean of the vertices, not the area centroid: a repeated corner pulls it.
    Polygon q;
    for (const Position& v : {Position(0, 0), Position(6, 0), Position(6, 0), Position(0, 6)})
        q.addVertex(v);
    // The corner (6, 0) counts twice: x is 12 / 4 = 3 and y is 6 / 4 = 1.5. Without the repetition
    // the mean would be (2, 2).
    expectAt(q.getCenter(), 3, 1.5f);
    q.setVertices({{10, 10}, {12, 10}, {11, 13}});
    expectAt(q.getCenter(), 11, 11);
}

// Built one vertex at a time, the centre is bit for bit the one of the whole outline at
// once: repeated vertices, a vertex on the running mean and fractions that do not add up evenly.
TEST(Polygon, CentreAddedVertexByVertexIsExactlyTheWholeOutlines)
{
    const std::vector<Position> outline = {{0, 0},     {4, 0},     {4, 2},      {0, 2},
                                           {2, 1},     {0.1f, 0.7f}, {0.1f, 0.7f}, {1e7f, -3.3f},
                                           {-2.5f, 1e-6f}, {0, 0},  {333.33f, 1.f / 3}};
    Polygon grown;
    for (size_t n = 1; n <= outline.size(); ++n) {
        grown.addVertex(outline[n - 1]);
        // Each prefix of the outline is built again in one go and compared without tolerance. The
        // value 1e7 is large enough to swallow the small fractions, so adding in a different order
        // could change the last bits.
        const Polygon whole(std::vector<Position>(outline.begin(), outline.begin() + static_cast<long>(n)));
        EXPECT_EQ(grown.getCenter().x, whole.getCenter().x) << n << " vertices";
        EXPECT_EQ(grown.getCenter().y, whole.getCenter().y) << n << " vertices";
    }
    // Vertices changed in place are taken in again at the next addition.
    grown.getVertices().resize(3);
    grown.addVertex({9, 9});
    const Polygon four({{0, 0}, {4, 0}, {4, 2}, {9, 9}});
    EXPECT_EQ(grown.getCenter().x, four.getCenter().x);
    EXPECT_EQ(grown.getCenter().y, four.getCenter().y);
}

TEST(Polygon, GetVertexCountsFromZeroAndClampsBelow)
{
    const Polygon p({{1, 2}, {3, 4}, {5, 6}});
    struct Case { int index; float x, y; };
    // Indexes below 0 give the first vertex and 3, one past the end, gives the last. An empty
    // polygon has neither and answers (0, 0).
    const Case cases[] = {{0, 1, 2}, {-1, 1, 2}, {-7, 1, 2}, {1, 3, 4}, {2, 5, 6}, {3, 5, 6}};
    for (const Case& c : cases)
        expectAt(p.getVertex(c.index), c.x, c.y, std::to_string(c.index).c_str());
    expectAt(Polygon().getVertex(0), 0, 0, "an empty polygon");
}

TEST(Polygon, CopiesStartWithoutTriangulation)
{
    Polygon p({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    p.computeBounds();
    // The copy takes the centre and the computed radius with it, so computeBounds() need not run
    // again. Triangles come only from drawing the copy.
    const Polygon copy(p);
    expectAt(copy.getCenter(), 2, 1);
    EXPECT_FLOAT_EQ(copy.getSquaredRadius(), 5);
    EXPECT_TRUE(copy.getTriangles().empty());
}

TEST(Rectangle, BoundsAreOriginAndSize)
{
    const Rectangle r(Position(-10, -20), 1024, 768);
    ASSERT_EQ(r.getVertices().size(), 4u);
    // Corners run counter-clockwise from the origin: -10 + 1024 = 1014 across and -20 + 768 = 748
    // up.
    expectAt(r.getVertex(1), 1014, -20);
    expectAt(r.getVertex(2), 1014, 748);
    expectAt(r.getVertex(3), -10, 748);
    Position origin;
    float w = 0, h = 0;
    r.getBounds(origin, w, h);
    expectAt(origin, -10, -20);
    EXPECT_FLOAT_EQ(w, 1024);
    EXPECT_FLOAT_EQ(h, 768);
    EXPECT_EQ(r.getClassName(), "Rectangle");
    EXPECT_EQ(Shape().getClassName(), "Shape");
}

class PolygonDrawing : public GlContextTest {};

TEST_F(PolygonDrawing, TrianglesOfSimpleOutlines)
{
    Polygon triangle({{0, 0}, {5, 0}, {0, 5}});
    triangle.draw(0, Position());
    const std::vector<Position> t = triangle.getTriangles();
    ASSERT_EQ(t.size(), 3u);
    expectAt(t[2], 0, 5);

    const Position P(0, 0), Q(10, 0), R(10, 10), S(0, 10);
    Polygon square({P, Q, R, S});
    square.draw(0, Position());
    const std::vector<Position> s = square.getTriangles();
    ASSERT_EQ(s.size(), 6u);
    // Cutting off Q first gives P, Q, R and leaves P, R, S as the second triangle. The check fixes
    // this order as well as the coverage.
    const Position expected[] = {P, Q, R, P, R, S};
    for (size_t i = 0; i < 6; ++i)
        expectAt(s[i], expected[i].x, expected[i].y, std::to_string(i).c_str());
}

TEST_F(PolygonDrawing, ConcaveOutlinesAreCoveredExactly)
{
    struct Case { const char* name; std::vector<Position> outline; float area; };
    // The areas can be worked out by hand: the L is 20 * 10 + 10 * 10 = 300, the arrow a triangle
    // of 200 less a notch of 50, and the comb a 30 by 20 block less two notches of 10 * 15 / 2 =
    // 75.
    const Case cases[] = {
        {"L shape", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 300},
        {"arrow", {{0, 0}, {10, 5}, {20, 0}, {10, 20}}, 150},
        {"comb", {{0, 0}, {30, 0}, {30, 20}, {25, 20}, {20, 5}, {15, 20}, {10, 5}, {5, 20}, {0, 20}},
         30 * 20 - 2 * 75},
    };
    for (const Case& c : cases) {
        Polygon p(c.outline);
        p.draw(0, Position());
        // A simple outline of n corners splits into n - 2 triangles, so the L with 6 corners gives
        // 4 triangles and 12 entries.
        EXPECT_EQ(p.getTriangles().size(), 3 * (c.outline.size() - 2)) << c.name;
        EXPECT_NEAR(triangulatedArea(p), c.area, 1e-2) << c.name;
    }
}

TEST_F(PolygonDrawing, MovingAVertexTriangulatesAgain)
{
    Polygon p({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.draw(0, Position());
    EXPECT_NEAR(triangulatedArea(p), 100, 1e-3);
    // The corner is changed through the reference, with no call that tells the polygon about it,
    // so draw() must notice by itself. Moving (10, 10) to (20, 20) doubles the area to 200.
    p.getVertices()[2] = Position(20, 20);
    p.draw(0, Position());
    EXPECT_NEAR(triangulatedArea(p), 200, 1e-3);
    p.addVertex(Position(-10, 5));
    p.draw(0, Position());
    EXPECT_EQ(p.getTriangles().size(), 9u);
}

TEST_F(PolygonDrawing, OutlinesWithoutEarsEndTheirSearch)
{
    // Clockwise corners look reflex to the search, so it ends with the few ears it found.
    struct Case { const char* name; std::vector<Position> outline; size_t maxTriangles; };
    const Case cases[] = {
        {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0},
        {"clockwise L", {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}, 1},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 2},
    };
    for (const Case& c : cases) {
        Polygon p(c.outline);
        p.draw(0, Position());
        EXPECT_LE(p.getTriangles().size(), 3 * c.maxTriangles) << c.name;
        // Drawing again an outline whose triangulation stayed incomplete must come to an end too.
        p.draw(0, Position());
    }
    EXPECT_EQ(matrixDepth(), 1);
}

TEST_F(PolygonDrawing, FillsTheInsideOnly)
{
    Polygon l({{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}});
    glColor4f(1, 1, 1, 1);
    // The origin is subtracted from the outline, which then spans 50 to 250 across. The point (60,
    // 150) is filled only because of this shift, and (280, 150) would be filled only without it.
    l.draw(0, Position(50, 0));
    EXPECT_EQ(pixel(60, 150)[0], 255) << "inside the foot, shifted by the origin";
    EXPECT_EQ(pixel(120, 250)[0], 255) << "inside the upright";
    EXPECT_EQ(pixel(200, 250)[0], 0) << "the notch stays empty";
    EXPECT_EQ(pixel(280, 150)[0], 0) << "right of the shifted outline";
    glColor4f(1, 1, 1, 1);
    Polygon hidden({{400, 400}, {500, 400}, {500, 500}});
    // The sampled point (480, 420) lies inside this triangle, so it stays black only if the depth
    // keeps the triangle from being drawn.
    hidden.draw(1.5f, Position());
    EXPECT_EQ(pixel(480, 420)[0], 0) << "a depth beyond the far plane is clipped";
}

TEST_F(PolygonDrawing, ShapesMapUnderTheModelView)
{
    const Shape local({Polygon({{0, 0}, {2, 0}, {2, 1}}), Polygon({{5, 5}, {6, 5}, {6, 6}})});
    glTranslatef(100, 50, 0);
    glRotatef(90, 0, 0, 1);
    Shape world;
    // The matrix maps (u, v) to (100 - v, 50 + u), so (2, 1) becomes (99, 52). The const source
    // keeps its local coordinates, and the mapped polygons are added to world in the same order.
    local.appendUnderModelView(world);
    ASSERT_EQ(world.getPolygons().size(), 2u);
    const Polygon& first = world.getPolygons()[0];
    expectAt(first.getVertex(1), 100, 52);
    expectAt(first.getVertex(2), 99, 52);
    expectAt(first.getCenter(), 99.6667f, 51.3333f, "centres follow the mapped vertices");
    expectAt(world.getPolygons()[1].getVertex(0), 95, 55);
}
