/*
 * Builds cartoon shapes on the caller's cairo context, painting from back to front. The path
 * helpers only leave a current path behind; the finished shapes colour such paths and use them up,
 * often with a fill followed by an ink outline. Nothing is stored here, but the context carries
 * its colour, line width and any unused path into the next call, so a shape should start with an
 * empty path. Irregular outlines come from hashed integers, so equal inputs repeat the same
 * drawing.
 */
#include "art/Ink.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

void setColor(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void fillInked(cairo_t* cr, const Rgb& fill, double lineWidth) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // The new sub-path keeps cairo from joining the arc to an earlier point, so several ellipses
    // can share one fill. Neither radius may be zero: cairo rejects a scale it cannot invert.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore while the scale is undone, so a later stroke has an even width
    // instead of a stretched one.
    cairo_restore(cr);
}

void smoothClosedPath(cairo_t* cr, const double* xy, int n) {
    // Indices wrap both ways: with 12 points, -1 gives 11 and 13 gives 1. n must be above zero.
    auto px = [&](int i) { return xy[2 * ((i % n + n) % n)]; };
    auto py = [&](int i) { return xy[2 * ((i % n + n) % n) + 1]; };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, px(0), py(0));
    for (int i = 0; i < n; ++i) {
        // The tangent at a point is half the step between its neighbours, and a Bezier handle is a
        // third of the tangent, hence the division by 6.
        double c1x = px(i) + (px(i + 1) - px(i - 1)) / 6, c1y = py(i) + (py(i + 1) - py(i - 1)) / 6;
        double c2x = px(i + 1) - (px(i + 2) - px(i)) / 6, c2y = py(i + 1) - (py(i + 2) - py(i)) / 6;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, px(i + 1), py(i + 1));
    }
    cairo_close_path(cr);
}

void blobPath(cairo_t* cr, double cx, double cy, double rx, double ry, double wobble, int seed) {
    const int n = 12;
    std::vector<double> pts(2 * n);
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        // k stays within half of wobble around 1: a wobble of 0.15 gives radii from 0.925 to 1.075
        // times the nominal ones.
        double k = 1 + wobble * (hashUnit(seed, i) - 0.5);
        pts[2 * i] = cx + std::cos(a) * rx * k;
        pts[2 * i + 1] = cy + std::sin(a) * ry * k;
    }
    smoothClosedPath(cr, pts.data(), n);
}

void eye(cairo_t* cr, double x, double y, double r, double lookX, double lookY, double open, const Rgb& lid) {
    ellipsePath(cr, x, y, r * 0.8, r);
    fillInked(cr, palette::white, r * 0.22);
    ellipsePath(cr, x + lookX * r * 0.35, y + lookY * r * 0.4, r * 0.42, r * 0.5);
    setColor(cr, palette::ink);
    cairo_fill(cr);
    ellipsePath(cr, x + lookX * r * 0.35 - r * 0.14, y + lookY * r * 0.4 - r * 0.18, r * 0.14, r * 0.14);
    setColor(cr, palette::white);
    cairo_fill(cr);
    if (open < 1) {
        // The lid comes down from the top of the eye, in the current y direction.
        cairo_save(cr);
        // Clipping to the white hides the lid's straight sides. With open at 0.45 the lid is 1.21
        // r tall, so its inked lower edge lies 0.11 r past the centre.
        ellipsePath(cr, x, y, r * 0.8, r);
        cairo_clip(cr);
        cairo_rectangle(cr, x - r, y - r * 1.1, 2 * r, 2.2 * r * (1 - open));
        setColor(cr, lid);
        cairo_fill_preserve(cr);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, r * 0.22);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void limb(cairo_t* cr, double ax, double ay, double kx, double ky, double bx, double by, double width,
          const Rgb& color) {
    auto path = [&]() {
        cairo_move_to(cr, ax, ay);
        cairo_curve_to(cr, kx, ky, kx, ky, bx, by);
    };
    path();
    setColor(cr, palette::ink);
    // The extra 2.4 leaves 1.2 of ink on each side of the core. Stroking clears the path, so it is
    // built again for the second pass.
    cairo_set_line_width(cr, width + 2.4);
    cairo_stroke(cr);
    path();
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void glove(cairo_t* cr, double x, double y, double r) {
    blobPath(cr, x, y, r, r * 0.9, 0.15, static_cast<int>(x * 7 + y * 3));
    fillInked(cr, palette::white, 1.4);
}

void shoe(cairo_t* cr, double x, double y, double size, double dir, const Rgb& color) {
    ellipsePath(cr, x + dir * size * 0.35, y, size, size * 0.55);
    fillInked(cr, color, 1.4);
    shine(cr, x + dir * size * 0.55, y + size * 0.1, size * 0.3, size * 0.15, 0.5);
}

void glow(cairo_t* cr, double x, double y, double r, const Rgb& c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
    ellipsePath(cr, x, y, rx, ry);
    setColor(cr, palette::white, alpha);
    cairo_fill(cr);
}

void palmTree(cairo_t* cr, double baseX, double baseY, double topX, double topY, double size) {
    cairo_move_to(cr, baseX - size * 0.12, baseY);
    cairo_curve_to(cr, baseX, baseY - 80, topX + 20, topY + 60, topX - size * 0.06, topY);
    cairo_line_to(cr, topX + size * 0.06, topY);
    cairo_curve_to(cr, topX + 34, topY + 60, baseX + 14, baseY - 80, baseX + size * 0.12, baseY);
    cairo_close_path(cr);
    fillInked(cr, palette::bark, 3);
    for (int i = 1; i < 8; ++i) {
        double t = i / 8.0;
        // Squaring t makes the marks follow the trunk's lean: halfway up they are only a quarter
        // of the way across.
        double x = baseX + (topX - baseX) * t * t, y = baseY + (topY - baseY) * t;
        cairo_move_to(cr, x - size * 0.1, y);
        cairo_line_to(cr, x + size * 0.1, y + 3);
    }
    setColor(cr, palette::bark.darker(0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        double a = M_PI * (-0.05 - 0.18 * i) + (i > 2 ? -0.3 : 0);
        double ex = topX + std::cos(a) * size * 0.9, ey = topY + std::sin(a) * size * 0.45 + size * 0.25;
        cairo_move_to(cr, topX, topY);
        cairo_curve_to(cr, topX + std::cos(a) * size * 0.4, topY - size * 0.3, ex, ey - size * 0.25, ex, ey);
        cairo_curve_to(cr, ex - std::cos(a) * size * 0.2, ey - size * 0.05, topX + std::cos(a) * size * 0.3,
                       topY - size * 0.05, topX, topY);
        fillInked(cr, palette::leaf.mix(palette::leaf.darker(0.3), i % 2 * 0.6), 2.5);
    }
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, topX - 8 + i * 8, topY + 8 + (i % 2) * 4, 7, 7);
        fillInked(cr, palette::woodDark, 2);
    }
}

double hashUnit(int a, int b, int c) {
    uint32_t h = static_cast<uint32_t>(a) * 0x9E3779B1u ^ static_cast<uint32_t>(b) * 0x85EBCA77u ^
                 static_cast<uint32_t>(c) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeping 24 bits and dividing by 2^24 holds the largest result just below 1.
    return (h & 0xFFFFFF) / 16777216.0;
}

}  // namespace art
