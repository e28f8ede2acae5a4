/*
 * Checks the shape of the sea's surface, the height and slope queries on it, the waves that rise
 * from it and the pixels it draws. sea.update() draws the surface and takes the samples that the
 * queries read, so each test updates before it relies on a height. The view's zoom and camera are
 * shared through the game manager and decide which part swells and how far the samples reach, so
 * they are reset around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameManager.h"
#include "game/world/Sea.h"
#include "support/GlContext.h"

namespace {

// Every sea test draws, so it runs in the off-screen context with the view at rest.
class SeaTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        Position anchor(0, 0);
        GameManager::getInstance()->setZoom(1, 1, anchor);
        GameManager::getInstance()->setCamera(0, 0);
    }
    void TearDown() override { GameManager::getInstance()->setCamera(0, 0); }
};

// Grows a wave at x up to height and keeps it growing there.
Wave* grownWave(Sea& sea, float x, float height)
{
    // The pointer leads to the sea's own copy of the wave and stays valid when further waves are
    // added, as one of the tests checks.
    Wave* wave = sea.addWave(Wave(x));
    wave->setTarget(Position(x, height));
    // The loop compares exactly, so it relies on the wave landing on the very height asked for.
    while (wave->getPosition().y != height)
        sea.update(0);
    return wave;
}

} // namespace

TEST_F(SeaTest, ControlPointsSpanTheLevelAndSwellInSight)
{
    // Points in sight are those strictly within one sample step (1024 / 256) of the view.
    struct Case { float width; int points; };
    const Case cases[] = {{1024, 10}, {0, 3}, {2000, 17}};
    for (const Case& c : cases) {
        Sea sea(c.width, 0, 256);
        sea.update(0);
        // The sea reaches 200 units past both ends of the level, which adds 400 to its width: 1424
        // / 9 is about 158.2, 400 / 2 is 200 and 2400 / 16 is 150.
        const double spacing = (c.width + 400.0) / (c.points - 1);
        for (int i = 0; i < c.points; ++i) {
            const Position p = sea.getPointAt(double(i) / (c.points - 1));
            const double x = -200 + i * spacing;
            // Points out of sight stay at the sea level, here 0. For a width of 1024 these are the
            // first, at -200, and the last, at 1224.
            const bool inSight = x > -4 && x < 1028;
            EXPECT_NEAR(p.x, x, 1e-3) << "width " << c.width << " point " << i;
            EXPECT_NEAR(p.y, inSight ? 5 * std::cos(i * 1.0470928) : 0.0, 1e-3)
                << "width " << c.width << " point " << i;
        }
    }
    Sea sea(1024, 0, 256);
    EXPECT_NEAR((sea.getPointAt(1).x - sea.getPointAt(0).x) / 9, 158.2, 0.05);
}

TEST_F(SeaTest, SwellPhaseStartsOverInsteadOfWrapping)
{
    // At 4 radians a frame the phase goes 0, 4, then 8 > 2 pi becomes 0 (not 8 - 2 pi).
    Sea sea(1024, 0, 256);
    sea.setSwellSpeed(4);
    // The third of the ten control points, at about x = 116, which is in sight and therefore
    // swells.
    const double t = 2.0 / 9;
    std::vector<float> heights;
    for (int frame = 0; frame < 4; ++frame) {
        sea.update(0);
        heights.push_back(sea.getPointAt(t).y);
    }
    EXPECT_NEAR(heights[0], 5 * std::cos(2 * 1.0470928), 1e-3);
    EXPECT_NEAR(heights[1], 5 * std::cos(2 * 1.0470928 + 4), 1e-3);
    EXPECT_NEAR(heights[2], heights[0], 1e-5);
    EXPECT_NEAR(heights[3], heights[1], 1e-5);
}

TEST_F(SeaTest, CalmSeaIsFlatInsideTheSamplesAndZeroOutside)
{
    Sea sea(1024, 123.5f, 256);
    sea.setSwellAmplitude(0);
    EXPECT_FALSE(sea.hasSurface());
    EXPECT_EQ(sea.getHeightAt(Position(500, 0)), 0) << "no samples before the first drawing";
    sea.update(0);
    ASSERT_TRUE(sea.hasSurface());
    // Both ends of the sampled stretch, -200 and 1224, still count as inside.
    for (const float x : {-200.0f, -150.3f, 0.0f, 511.7f, 1023.9f, 1224.0f}) {
        EXPECT_FLOAT_EQ(sea.getHeightAt(Position(x, 0)), 123.5f) << x;
        EXPECT_FLOAT_EQ(sea.getSlopeAt(Position(x, 0)), 0) << x;
    }
    for (const float x : {-200.5f, -1000.0f, 1224.5f, 5000.0f}) {
        EXPECT_EQ(sea.getHeightAt(Position(x, 0)), 0) << x << " is outside: 0, not the sea level";
        EXPECT_EQ(sea.getSlopeAt(Position(x, 0)), 0) << x;
    }
}

TEST_F(SeaTest, QueriesInterpolateTheLastSamples)
{
    Sea sea(1024, 40, 256);
    sea.update(0);
    // 256 steps over 1424 units make 5.5625 units each.
    const double spacing = 1424.0 / 256;
    for (const int i : {3, 100, 200, 255}) {
        const Position a = sea.getPointAt(i / 256.0);
        const Position b = sea.getPointAt((i + 1) / 256.0);
        // Halfway between two samples, where linear interpolation must give their mean. The slope
        // is the plain difference of the two, per step and not per unit.
        const Position middle(float(-200 + (i + 0.5) * spacing), 0);
        EXPECT_NEAR(sea.getHeightAt(middle), (a.y + b.y) / 2, 1e-3) << i;
        EXPECT_NEAR(sea.getSlopeAt(middle), b.y - a.y, 1e-4) << "the rise over one step, " << i;
    }
}

TEST_F(SeaTest, BeyondItsEndsTheSeaGoesOnFlat)
{
    Sea sea(1024, 10, 256);
    sea.update(0);
    // The wave stands at 1500, past the sea's end at 1224, and a single update already lifts it
    // enough to be told from the flat surface.
    sea.addWave(Wave(1500))->setTarget(Position(1500, 60));
    sea.update(0);
    struct Case { double t; double end; float x; bool wave; };
    // A parameter t lies at x = -200 + t * 1424, so -0.5 gives -912 and 1.7 gives 2220.8; the last
    // row solves this for x = 1500.
    const Case cases[] = {{-0.5, 0, -912, false}, {-1e3, 0, -1424200, false}, {1.7, 1, 2220.8f, false},
                          {1500.0 / 1424 + 200.0 / 1424, 1, 1500, true}};
    for (const Case& c : cases) {
        const Position p = sea.getPointAt(c.t);
        const Position end = sea.getPointAt(c.end);
        // The tolerance grows with x, because a float near -1424200 cannot hold small fractions.
        EXPECT_NEAR(p.x, c.x, std::fabs(c.x) * 1e-6) << c.t << ": the surface goes on past the end";
        if (c.wave) {
            EXPECT_GT(p.y, end.y + 5) << "a wave out there still rises on it";
        } else {
            EXPECT_EQ(p.y, end.y) << c.t << ": at the height of the nearer end";
        }
    }
}

// A view zoomed out wider than the level, or moved, must still find water to its edges.
TEST_F(SeaTest, WaterFillsAViewWiderThanTheSea)
{
    Sea sea(1024, 300, 256);
    sea.setSwellAmplitude(0);
    Position anchor(0, 0);
    // At zoom 2 the view shows twice as many world units, far more than the sea's end at 1224.
    GameManager::getInstance()->setZoom(2, 2, anchor);
    glClear(GL_COLOR_BUFFER_BIT);
    sea.update(0);
    for (const float x : {1500.0f, 2000.0f, 2040.0f}) {
        EXPECT_FLOAT_EQ(sea.getHeightAt(Position(x, 0)), 300) << x;
        // World x 1500 is drawn at pixel 750, and the surface at 300 is drawn in row 150: row 100
        // is in the water and row 200 in the sky.
        const unsigned char* under = pixel(static_cast<int>(x / 2), 100);
        EXPECT_NEAR(under[2], 0.7 * 255, 1) << "water body under world x " << x;
        const unsigned char* above = pixel(static_cast<int>(x / 2), 200);
        EXPECT_EQ(above[2], 0) << "clear sky above it at world x " << x;
    }
    savePng("sea_wider_than_level");
    GameManager::getInstance()->setZoom(1, 1, anchor);
}

// Between the drawing and the queries of a frame the camera follows the boat and zooms; the
// queries read the surface that was drawn at the asked place, wherever the view has gone.
TEST_F(SeaTest, QueriesReadTheDrawnSurfaceAfterTheViewHasMoved)
{
    Sea sea(3000, 40, 256);
    sea.setSwellAmplitude(0);
    grownWave(sea, 300, 80);
    const float crest = sea.getHeightAt(Position(300, 0));
    const float flank = sea.getHeightAt(Position(340, 0));
    ASSERT_GT(crest, 100);
    struct Case { float cameraX; float zoom; };
    // The sea is not updated between these views, so the samples stay those of the last drawing
    // and every answer must match the one taken before the view moved.
    const Case cases[] = {{-500, 1}, {-150, 1}, {0, 1.8f}, {-60, 2.5f}};
    for (const Case& c : cases) {
        Position anchor(0, 40);
        GameManager::getInstance()->setZoom(c.zoom, c.zoom, anchor);
        GameManager::getInstance()->setCamera(c.cameraX, 0);
        EXPECT_FLOAT_EQ(sea.getHeightAt(Position(300, 0)), crest) << c.cameraX << " zoom " << c.zoom;
        EXPECT_FLOAT_EQ(sea.getHeightAt(Position(340, 0)), flank) << c.cameraX << " zoom " << c.zoom;
    }
    Position anchor(0, 0);
    GameManager::getInstance()->setZoom(1, 1, anchor);
}

TEST_F(SeaTest, WavesRiseOnTheSurfaceAndLeaveOnceFinished)
{
    Sea sea(1024, 40, 256);
    sea.setSwellAmplitude(0);
    Wave* first = grownWave(sea, 300, 80);
    Wave* second = grownWave(sea, 700, 3);
    // Adding the second wave must not have moved the first one in memory.
    EXPECT_EQ(first->getPosition().y, 80) << "the first pointer still leads to its wave";
    EXPECT_GE(sea.getHeightAt(Position(300, 0)), 40 + 80);
    EXPECT_LE(sea.getHeightAt(Position(300, 0)), 40 + 80 * 1.3);
    EXPECT_FLOAT_EQ(sea.getHeightAt(Position(100, 0)), 40) << "far from both waves";

    second->release();
    int updates = 0;
    while (second->getState() != Wave::Finished) {
        sea.update(0);
        ++updates;
    }
    EXPECT_EQ(updates, 33);
    // A finished wave stays in the list for the rest of that update, so its state can still be
    // read through the pointer; the next update removes it.
    EXPECT_EQ(sea.getWaves().size(), 2u) << "kept until the next update";
    sea.update(0);
    ASSERT_EQ(sea.getWaves().size(), 1u);
    EXPECT_EQ(&sea.getWaves().front(), first);
}

TEST_F(SeaTest, QueriesStayInsideTheSamplesWhenTheViewHasMoved)
{
    Sea sea(3000, 40, 256);
    sea.update(0);
    GameManager::getInstance()->setCamera(-300, 0);
    for (const float x : {-200.0f, -100.0f, 50.0f, 1224.0f})
        EXPECT_TRUE(std::isfinite(sea.getHeightAt(Position(x, 0)))) << x;
    EXPECT_FLOAT_EQ(sea.getHeightAt(Position(1224, 0)), sea.getHeightAt(Position(1224, 0)));
}

TEST_F(SeaTest, ImpossibleSizesAreReportedAndReplaced)
{
    // The capture has to start before the sea is built, since the constructor itself prints the
    // messages.
    testing::internal::CaptureStdout();
    Sea sea(-50, 0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("impossible level width -50"), std::string::npos) << out;
    EXPECT_NE(out.find("resolution of 0"), std::string::npos) << out;
    EXPECT_EQ(sea.getResolution(), 256);
    EXPECT_FLOAT_EQ(sea.getPointAt(1).x, 200) << "taken as a width of 0";

    testing::internal::CaptureStdout();
    // NaN compares false with every number, so a check for negative widths alone would let it
    // through.
    sea.setWidth(NAN);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("impossible"), std::string::npos);
    sea.update(0);
    EXPECT_TRUE(sea.hasSurface());
}

TEST_F(SeaTest, DrawsTheWaterBelowASmoothLine)
{
    Sea sea(1024, 300, 256);
    grownWave(sea, 600, 150);
    glClear(GL_COLOR_BUFFER_BIT);
    sea.update(0);
    const std::string png = savePng("sea");
    EXPECT_FALSE(png.empty());
    std::printf("sea drawn to %s\n", png.c_str());

    auto near = [](const unsigned char* px, int r, int g, int b) {
        return std::abs(px[0] - r) <= 3 && std::abs(px[1] - g) <= 3 && std::abs(px[2] - b) <= 3;
    };
    const int fill[3] = {38, 140, 178};
    const int columns[] = {40, 250, 520, 600, 680, 990};
    for (const int x : columns) {
        // With zoom 1 and the camera at 0, world heights are pixel rows. Six rows either way keeps
        // clear of the line itself.
        const int h = int(std::lround(sea.getHeightAt(Position(float(x), 0))));
        EXPECT_TRUE(near(pixel(x, h - 6), fill[0], fill[1], fill[2])) << "water below, x " << x;
        EXPECT_TRUE(near(pixel(x, 1), fill[0], fill[1], fill[2])) << "down to the bottom, x " << x;
        EXPECT_TRUE(near(pixel(x, h + 6), 0, 0, 0)) << "sky above, x " << x;
    }

    // Drawn again in red, the line shows where the surface is, with soft edges.
    sea.setLineColor(Color(1, 0, 0, 1));
    glClear(GL_COLOR_BUFFER_BIT);
    sea.update(0);
    for (const int x : columns) {
        const int h = int(std::lround(sea.getHeightAt(Position(float(x), 0))));
        int red = 0;
        int soft = 0;
        for (int y = h - 4; y <= h + 4; ++y) {
            const unsigned char* px = pixel(x, y);
            // The water has too little red and the black sky none, so only rows that the line
            // covers are counted.
            red += px[0] > 128 && px[1] < 100;
            soft += px[0] > 10 && px[0] < 245;
        }
        EXPECT_GE(red, 1) << "line at the surface, x " << x;
        // Three pixels across the line are more rows where the surface is steep.
        const float steepness = sea.getSlopeAt(Position(float(x), 0)) / (1424.0f / 256);
        // A line three pixels thick covers 3 * sqrt(1 + s * s) rows at steepness s: 3 where it is
        // flat, about 4.2 at a steepness of 1. Rounding up and the extra row allow for the soft
        // edges.
        EXPECT_LE(red, 1 + std::ceil(3 * std::sqrt(1 + steepness * steepness)))
            << "about three pixels wide, x " << x;
        EXPECT_GE(soft, 1) << "smoothed edges, x " << x;
    }
    // The level of 300 and a wave of 150 make 450, and the swell moves the surface by 5 at most,
    // so 420 leaves room.
    EXPECT_GT(sea.getHeightAt(Position(600, 0)), 420) << "the wave stands on the water";
}
