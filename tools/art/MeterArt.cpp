// The voice meter the tutorial shows while it listens: a driftwood rail across the screen
// (low notes on the left, high on the right), a column of light whose height is the
// loudness, and a bubble with a note riding on top of it.
#include <cmath>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

void rail(const std::string& path) {
    Canvas c(1000, 64);
    cairo_t* cr = c.context();
    cairo_move_to(cr, 10, 26);
    cairo_curve_to(cr, 300, 20, 700, 20, 990, 24);
    cairo_curve_to(cr, 998, 32, 996, 44, 988, 50);
    cairo_curve_to(cr, 700, 46, 300, 46, 12, 52);
    cairo_curve_to(cr, 2, 46, 2, 32, 10, 26);
    fillInked(cr, palette::wood, 3);
    // The grain.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 40, 33 + i * 9);
        cairo_curve_to(cr, 350, 29 + i * 9, 650, 29 + i * 9, 960, 32 + i * 9);
    }
    setColor(cr, palette::woodDark, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Studs from low to high, growing like a rising scale.
    for (int i = 0; i < 9; ++i) {
        const double x = 60 + i * 110, r = 3 + i * 0.5;
        ellipsePath(cr, x, 37, r, r);
        fillInked(cr, palette::gold, 1.5);
    }
    c.save(path);
}

void column(const std::string& path) {
    Canvas c(28, 256);
    cairo_t* cr = c.context();
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgba(light, 0, palette::foam.r, palette::foam.g, palette::foam.b, 0.95);
    cairo_pattern_add_color_stop_rgba(light, 1, palette::sea.r, palette::sea.g, palette::sea.b, 0.8);
    cairo_rectangle(cr, 4, 0, 20, 256);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    for (double x : {4.0, 24.0}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 256);
    }
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    c.save(path);
}

void noteBubble(const std::string& path) {
    Canvas c(80, 80);
    cairo_t* cr = c.context();
    glow(cr, 40, 40, 40, palette::foam, 0.6);
    ellipsePath(cr, 40, 40, 28, 28);
    fillInked(cr, palette::sky.lighter(0.55), 3);
    // An eighth note: head, stem and flag.
    ellipsePath(cr, 34, 50, 9, 6.5);
    fillInked(cr, palette::gold, 2);
    cairo_move_to(cr, 42, 49);
    cairo_line_to(cr, 42, 22);
    cairo_curve_to(cr, 48, 28, 54, 30, 52, 40);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    shine(cr, 28, 26, 7, 4);
    c.save(path);
}

}  // namespace

void drawMeter(const std::string& root) {
    rail(root + "/meter/rail.png");
    column(root + "/meter/column.png");
    noteBubble(root + "/meter/note.png");
}

}  // namespace art
