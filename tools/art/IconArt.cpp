// The game's icon for desktops' menus and task bars: a boat riding a curling wave in a round
// badge of sky, at each of the sizes desktops ask for. Small sizes get thicker ink, or the
// outline would vanish, and fewer details, or they would blur into it.
#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

constexpr Rgb hull{0.8, 0.57, 0.15};

// Drawn on a 256-unit square; `ink` is the outline width in those units.
void badge(cairo_t* cr, double ink, bool detailed) {
    ellipsePath(cr, 128, 128, 118, 118);
    fillInked(cr, palette::sky, ink);

    cairo_save(cr);
    ellipsePath(cr, 128, 128, 118 - ink / 2, 118 - ink / 2);
    cairo_clip(cr);
    if (detailed)
        glow(cr, 188, 66, 52, palette::gold, 0.5);
    ellipsePath(cr, 188, 66, 22, 22);
    fillInked(cr, palette::gold, ink * 0.8);
    // The wave: a crest rising from the left and curling over to the right.
    cairo_move_to(cr, 0, 190);
    cairo_curve_to(cr, 40, 180, 70, 150, 100, 118);
    cairo_curve_to(cr, 130, 86, 190, 78, 214, 118);
    cairo_curve_to(cr, 196, 104, 170, 108, 168, 132);
    cairo_curve_to(cr, 176, 160, 220, 170, 256, 166);
    cairo_line_to(cr, 256, 256);
    cairo_line_to(cr, 0, 256);
    cairo_close_path(cr);
    fillInked(cr, palette::sea, ink);
    if (detailed) {
        cairo_move_to(cr, 0, 222);
        cairo_curve_to(cr, 60, 208, 120, 236, 256, 212);
        cairo_line_to(cr, 256, 256);
        cairo_line_to(cr, 0, 256);
        cairo_close_path(cr);
        fillInked(cr, palette::seaDeep, ink * 0.8);
        // Foam along the crest.
        setColor(cr, palette::foam);
        cairo_set_line_width(cr, ink * 1.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 118, 100);
        cairo_curve_to(cr, 150, 84, 190, 86, 206, 112);
        cairo_stroke(cr);
    }
    cairo_restore(cr);

    // The boat on the wave's back, leaning with its slope.
    cairo_save(cr);
    cairo_translate(cr, 84, 134);
    cairo_rotate(cr, -0.42);
    cairo_move_to(cr, 6, -4);
    cairo_line_to(cr, 6, -86);
    cairo_line_to(cr, 52, -16);
    cairo_close_path(cr);
    fillInked(cr, palette::white, ink);
    cairo_move_to(cr, -2, -8);
    cairo_line_to(cr, -2, -74);
    cairo_line_to(cr, -38, -16);
    cairo_close_path(cr);
    fillInked(cr, palette::paper, ink);
    cairo_move_to(cr, -52, -8);
    cairo_line_to(cr, 58, -8);
    cairo_curve_to(cr, 50, 16, 32, 24, 4, 24);
    cairo_curve_to(cr, -24, 24, -44, 16, -52, -8);
    cairo_close_path(cr);
    fillInked(cr, hull, ink);
    cairo_restore(cr);
}

}  // namespace

void drawIcons(const std::string& iconRoot) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        Canvas c(size, size);
        cairo_t* cr = c.context();
        const double scale = size / 256.0;
        cairo_scale(cr, scale, scale);
        // At least a pixel of ink, whatever the size; the small ones keep only the big shapes.
        const bool detailed = size >= 32;
        badge(cr, std::fmax(5.0, (detailed ? 1.5 : 1.0) / scale), detailed);
        c.save(iconRoot + "/singing-tides-" + std::to_string(size) + ".png");
    }
}

}  // namespace art
