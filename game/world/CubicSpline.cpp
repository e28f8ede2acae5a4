/*
 * Solves for a cubic spline's second derivatives and reads heights and slopes from them.
 * computeSecondDerivatives has to fill d first; evaluate and slopeAt then need the same points and
 * n, with x rising from point to point.
 */
#include "game/world/CubicSpline.h"

#include <vector>

namespace CubicSpline {

namespace {

double slope(const Position& a, const Position& b)
{
    return (double(b.y) - double(a.y)) / (double(b.x) - double(a.x));
}

// The segment whose right point is the first not left of x: its left point j, its width h,
// and where x lies in it, as the shares a of the left point and b of the right one.
struct Segment {
    int j;
    double h;
    double a;
    double b;
};

// An x outside the points falls in the first or last segment with one share negative, which
// extends the curve. For points at x 0, 10 and 20, x = 12 gives j = 1, a = 0.8 and b = 0.2.
Segment segmentOf(const Position* p, int n, double x)
{
    int j = 0;
    while (j < n - 2 && double(p[j + 1].x) < x)
        ++j;
    const double xl = p[j].x;
    const double xr = p[j + 1].x;
    const double h = xr - xl;
    return Segment{j, h, (xr - x) / h, (x - xl) / h};
}

} // namespace

void computeSecondDerivatives(const Position* p, int n, double* d)
{
    std::vector<double> u(static_cast<size_t>(n));
    const double startSlope = slope(p[0], p[1]);
    const double endSlope = slope(p[n - 2], p[n - 1]);

    if (startSlope > 1e30) {
        d[0] = u[0] = 0.0;
    } else {
        d[0] = -0.5;
        u[0] = (3.0 / (double(p[1].x) - double(p[0].x))) * (slope(p[0], p[1]) - startSlope);
    }
    // Forward sweep of a tridiagonal system: d holds elimination factors and u the reduced
    // right-hand sides, until the backward loop turns d into the second derivatives.
    for (int i = 1; i < n - 1; ++i) {
        const double span = double(p[i + 1].x) - double(p[i - 1].x);
        const double sig = (double(p[i].x) - double(p[i - 1].x)) / span;
        const double q = sig * d[i - 1] + 2.0;
        d[i] = (sig - 1.0) / q;
        const double bend = slope(p[i], p[i + 1]) - slope(p[i - 1], p[i]);
        u[i] = (6.0 * bend / span - sig * u[i - 1]) / q;
    }
    double qn = 0.0;
    double un = 0.0;
    if (!(endSlope > 9.9e29)) {
        qn = 0.5;
        un = (3.0 / (double(p[n - 1].x) - double(p[n - 2].x))) * (endSlope - slope(p[n - 2], p[n - 1]));
    }
    d[n - 1] = (un - qn * u[n - 2]) / (qn * d[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k)
        d[k] = d[k] * d[k + 1] + u[k];
}

double evaluate(const Position* p, const double* d, int n, double x)
{
    const auto [j, h, a, b] = segmentOf(p, n, x);
    // At a given point one share is 1 and the other 0, so the cubic terms vanish and the curve
    // passes through it.
    return a * p[j].y + b * p[j + 1].y
         + ((a * a * a - a) * d[j] + (b * b * b - b) * d[j + 1]) * (h * h) * 0.16666666666666666;
}

double slopeAt(const Position* p, const double* d, int n, double x)
{
    const auto [j, h, a, b] = segmentOf(p, n, x);
    return (double(p[j + 1].y) - double(p[j].y)) / h
         + ((1 - 3 * a * a) * d[j] + (3 * b * b - 1) * d[j + 1]) * h * 0.16666666666666666;
}

} // namespace CubicSpline
