#pragma once
// The shared cartoon look: one palette, one outline ink, and the few shapes every
// character and prop is built from.
#include <cairo.h>

namespace art {

struct Rgb {
    double r, g, b;
    Rgb mix(const Rgb& o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

namespace palette {
constexpr Rgb ink{0.11, 0.16, 0.29};
constexpr Rgb white{1.0, 1.0, 1.0};
constexpr Rgb sky{0.5, 0.7, 0.85};
constexpr Rgb sea{0.15, 0.55, 0.7};
constexpr Rgb seaDeep{0.1, 0.36, 0.55};
constexpr Rgb foam{0.88, 0.96, 1.0};
constexpr Rgb sand{0.96, 0.84, 0.56};
constexpr Rgb leaf{0.3, 0.7, 0.25};
constexpr Rgb bark{0.55, 0.36, 0.2};
constexpr Rgb wood{0.62, 0.38, 0.2};
constexpr Rgb woodDark{0.4, 0.23, 0.12};
constexpr Rgb paper{0.97, 0.9, 0.72};
constexpr Rgb paperEdge{0.82, 0.66, 0.42};
constexpr Rgb red{0.88, 0.24, 0.22};
constexpr Rgb gold{0.98, 0.78, 0.2};
constexpr Rgb mouthPink{0.96, 0.45, 0.55};
constexpr Rgb earSkin{1.0, 0.72, 0.5};
constexpr Rgb godSkin{0.32, 0.74, 0.66};
constexpr Rgb pirateSkin{0.95, 0.74, 0.58};
constexpr Rgb cloth{0.25, 0.3, 0.55};
}  // namespace palette

void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0);
// Fills the current path and outlines it with the ink colour; the path is consumed.
void fillInked(cairo_t* cr, const Rgb& fill, double lineWidth);
// An ellipse path.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// A closed path through the points with smooth curves (Catmull-Rom).
void smoothClosedPath(cairo_t* cr, const double* xy, int points);
// A hand-drawn looking round blob: radius wobbles with `seed`.
void blobPath(cairo_t* cr, double cx, double cy, double rx, double ry, double wobble, int seed);
// A cartoon eye looking along (lookX, lookY), -1..1; `open` 0..1 closes the lid.
void eye(cairo_t* cr, double x, double y, double r, double lookX, double lookY, double open = 1.0,
         const Rgb& lid = palette::ink);
// A bent limb from a to b through knee k: ink outline under a coloured core.
void limb(cairo_t* cr, double ax, double ay, double kx, double ky, double bx, double by, double width,
          const Rgb& color);
// A white cartoon glove (a round hand with a cuff line).
void glove(cairo_t* cr, double x, double y, double r);
// A round shoe pointing along dir (+1 right, -1 left).
void shoe(cairo_t* cr, double x, double y, double size, double dir, const Rgb& color);
// Soft radial glow.
void glow(cairo_t* cr, double x, double y, double r, const Rgb& c, double alpha);
// A small glossy highlight.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.7);

// A leaning palm tree from its foot to its crown; size sets the fronds.
void palmTree(cairo_t* cr, double baseX, double baseY, double topX, double topY, double size);

// Deterministic pseudo-random numbers in [0, 1): the same inputs always give the same art.
double hashUnit(int a, int b = 0, int c = 0);

}  // namespace art
