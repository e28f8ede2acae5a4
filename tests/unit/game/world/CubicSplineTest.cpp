/*
 * Checks the spline through a list of points by sampling it and estimating slopes from nearby
 * values. The second derivatives are computed once per curve and must be handed to each evaluation
 * with the same points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/CubicSpline.h"

namespace {

struct Curve {
    std::vector<Position> points;
    std::vector<double> d;

    // The size is read from points, not from p, which has been moved from by then; this relies on
    // points being declared first.
    explicit Curve(std::vector<Position> p) : points(std::move(p)), d(points.size())
    {
        CubicSpline::computeSecondDerivatives(points.data(), int(points.size()), d.data());
    }
    double at(double x) const { return CubicSpline::evaluate(points.data(), d.data(), int(points.size()), x); }
    double slopeAt(double x, double h = 1e-4) const { return (at(x + h) - at(x - h)) / (2 * h); }
};

} // namespace

TEST(CubicSpline, PassesThroughEveryPointSmoothly)
{
    const Curve curve({{-200, 0}, {-41.8f, 3}, {116.4f, -4}, {274.6f, 5}, {432.9f, 1}, {591.1f, -2}});
    for (size_t i = 0; i < curve.points.size(); ++i)
        EXPECT_NEAR(curve.at(curve.points[i].x), curve.points[i].y, 1e-9) << "point " << i;
    // End points are skipped because they have a curve on one side only.
    for (size_t i = 1; i + 1 < curve.points.size(); ++i) {
        const double x = curve.points[i].x;
        const double left = (curve.at(x) - curve.at(x - 1e-3)) / 1e-3;
        const double right = (curve.at(x + 1e-3) - curve.at(x)) / 1e-3;
        EXPECT_NEAR(left, right, 1e-3) << "no kink at point " << i;
    }
}

TEST(CubicSpline, EndsLeaveAlongTheirSegments)
{
    const Curve curve({{0, 0}, {10, 5}, {20, -3}, {30, 8}, {40, 2}});
    // Sampled just inside the end, so both sides of the difference stay on the curve. The first
    // segment rises 5 over 10, the last falls 6 over 10.
    EXPECT_NEAR(curve.slopeAt(1e-3), 0.5, 1e-3);
    EXPECT_NEAR(curve.slopeAt(40 - 1e-3), -0.6, 1e-3);
}

TEST(CubicSpline, StraightPointsGiveTheStraightLine)
{
    // All points lie on 2x + 1, with uneven gaps between them.
    const Curve curve({{0, 1}, {3, 7}, {10, 21}, {11, 23}});
    for (const double x : {0.0, 1.5, 3.0, 6.2, 10.5, 11.0})
        EXPECT_NEAR(curve.at(x), 2 * x + 1, 1e-9) << x;
}
