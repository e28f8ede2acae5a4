#pragma once

#include "engine/graphics/GraphicProperties.h"

// The smooth curve through a row of points that the sea and each of its waves are made of.
// Everything is worked in double precision: the single-precision points only feed it.
namespace CubicSpline {

// Fills d[0..n-1] with the curve's second derivatives. Each end leaves along the straight
// line to its neighbour. Needs n >= 2 and no two neighbouring points at the same x.
void computeSecondDerivatives(const Position* points, int n, double* d);

// Height of the curve at x, from the segment whose right point is the first not left of x.
double evaluate(const Position* points, const double* d, int n, double x);

// Slope of the curve at x, from the same segment.
double slopeAt(const Position* points, const double* d, int n, double x);

} // namespace CubicSpline
