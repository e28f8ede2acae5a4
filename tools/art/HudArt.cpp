// Heads-up display decoration: rope-framed plaques behind the timer and the score (their
// inside matches the digits' box colour) and a driftwood tray under the combo places.
#include <cmath>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

const Rgb digitsBox{0.3137, 0.4705, 0.5686};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void plaque(const std::string& path, int w, int h) {
    Canvas c(w, h);
    cairo_t* cr = c.context();
    roundedRect(cr, 4, 4, w - 8, h - 8, 18);
    fillInked(cr, palette::wood, 3);
    roundedRect(cr, 12, 12, w - 24, h - 24, 12);
    fillInked(cr, digitsBox, 2.5);
    // Rope: a dashed twist along the wooden frame.
    roundedRect(cr, 8, 8, w - 16, h - 16, 15);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, palette::sand);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (double x : {14.0, w - 14.0})
        for (double y : {14.0, h - 14.0}) {
            ellipsePath(cr, x, y, 3.5, 3.5);
            fillInked(cr, palette::gold, 1.5);
        }
    c.save(path);
}

void comboTray(const std::string& path) {
    // Six essences sit on it between x 460 and 625 of the screen, centred near y 80.
    Canvas c(300, 110);
    cairo_t* cr = c.context();
    cairo_move_to(cr, 10, 80);
    cairo_curve_to(cr, 80, 70, 220, 70, 290, 78);
    cairo_curve_to(cr, 296, 92, 288, 102, 280, 104);
    cairo_curve_to(cr, 200, 98, 100, 98, 18, 104);
    cairo_curve_to(cr, 6, 100, 4, 90, 10, 80);
    fillInked(cr, Rgb{0.78, 0.66, 0.5}, 3);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 30 + i * 20, 86 + i * 5);
        cairo_curve_to(cr, 100, 80 + i * 5, 200, 80 + i * 5, 270, 86 + i * 5);
    }
    setColor(cr, Rgb{0.55, 0.42, 0.3});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        double x = 68 + i * 33;
        ellipsePath(cr, x, 80, 14, 4);
        setColor(cr, palette::sea.darker(0.2), 0.5);
        cairo_fill(cr);
    }
    // A shell on each end.
    for (double x : {22.0, 278.0}) {
        cairo_move_to(cr, x - 12, 82);
        cairo_curve_to(cr, x - 12, 62, x + 12, 62, x + 12, 82);
        cairo_close_path(cr);
        fillInked(cr, Rgb{1.0, 0.78, 0.72}, 2);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x, 81);
            cairo_line_to(cr, x + k * 7, 68);
        }
        setColor(cr, palette::ink, 0.6);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    }
    c.save(path);
}

}  // namespace

void drawHud(const std::string& root) {
    // The digits' box is 68 pixels high and, for the widest time, 150 wide: the insides are
    // a little larger, so that the box never covers the rope.
    plaque(root + "/hud/plaque_timer.png", 184, 96);
    plaque(root + "/hud/plaque_score.png", 232, 96);
    comboTray(root + "/hud/combo_tray.png");
}

}  // namespace art
