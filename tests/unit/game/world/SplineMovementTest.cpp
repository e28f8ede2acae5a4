/*
 * Flies one position leftwards along a smooth curve through four points and checks the height
 * noted at each x on the way.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/world/SplineMovement.h"

TEST(SplineMovement, FliesLeftAlongTheCurveThenKeepsItsHeight)
{
    const Position points[] = {{470, 78}, {520, 98}, {595, 78}, {635, 83}};
    SplineMovement spline;
    spline.setPoints(points, 4);
    spline.setSpeed(-5);
    // Steps of 5 from 640 land on the x of each point, and 40 of them end at 640 - 200 = 440.
    Position p(640, 83);
    std::map<int, float> heights;
    for (int frame = 0; frame < 40; ++frame) {
        spline.apply(p);
        heights[static_cast<int>(p.x)] = p.y;
    }
    EXPECT_FLOAT_EQ(p.x, 440);
    EXPECT_NEAR(heights[635], 83, 1e-4);
    EXPECT_NEAR(heights[595], 78, 1e-4);
    EXPECT_NEAR(heights[520], 98, 1e-4);
    EXPECT_NEAR(heights[470], 78, 1e-4);
    EXPECT_NEAR(heights[445], 78, 1e-4) << "left of the curve the height stays";
    EXPECT_GT(heights[560], 78) << "a smooth hump between the points";
}
