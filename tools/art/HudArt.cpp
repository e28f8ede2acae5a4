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

// Where the combo bar's flight leaves each essence, in screen pixels from the bottom-left,
// far end first; the bar draws them 29 pixels across.
struct Seat {
    double x, y;
};
constexpr Seat seats[] = {{460, 78}, {490, 87.5}, {525, 98.2}, {555, 90.6}, {590, 78.6}, {625, 81.4}};
constexpr double cupRadius = 15;
// The tray's picture stands at (trayX, trayY) in the HUD file and is trayW x trayH.
constexpr double trayX = 395, trayY = 20, trayW = 280, trayH = 110;

double toX(double screenX) { return screenX - trayX; }
double toY(double screenY) { return trayY + trayH - screenY; }

// The carved top edge: a cup under each seat, its rim level with the bubble's middle.
void trayOutline(cairo_t* cr) {
    const double bottom = toY(22);
    cairo_move_to(cr, toX(430), toY(70));
    for (const Seat& s : seats) {
        cairo_line_to(cr, toX(s.x) - cupRadius, toY(s.y) + 2);
        cairo_arc_negative(cr, toX(s.x), toY(s.y) + 2, cupRadius, M_PI, 0);
    }
    cairo_line_to(cr, toX(655), toY(74));
    cairo_curve_to(cr, toX(668), toY(60), toX(666), toY(34), toX(652), bottom);
    cairo_curve_to(cr, toX(580), bottom + 4, toX(500), bottom + 4, toX(424), bottom);
    cairo_curve_to(cr, toX(412), toY(34), toX(414), toY(60), toX(430), toY(70));
    cairo_close_path(cr);
}

void comboTray(const std::string& path) {
    Canvas c(static_cast<int>(trayW), static_cast<int>(trayH));
    cairo_t* cr = c.context();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    trayOutline(cr);
    fillInked(cr, Rgb{0.78, 0.66, 0.5}, 3);
    // Grain along the plank, kept to its lower half.
    for (int i = 0; i < 3; ++i) {
        const double y = toY(52 - i * 8);
        cairo_move_to(cr, toX(436 + i * 6), y);
        cairo_curve_to(cr, toX(500), y + 3, toX(580), y - 3, toX(646 - i * 6), y);
    }
    setColor(cr, Rgb{0.55, 0.42, 0.3});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The shade inside each cup.
    for (const Seat& s : seats) {
        cairo_arc_negative(cr, toX(s.x), toY(s.y) + 2, cupRadius - 3, M_PI, 0);
        cairo_close_path(cr);
        setColor(cr, Rgb{0.55, 0.42, 0.3}, 0.6);
        cairo_fill(cr);
    }
    // A shell on each end.
    for (double x : {toX(430), toX(652)}) {
        const double y = toY(66);
        cairo_move_to(cr, x - 11, y + 4);
        cairo_curve_to(cr, x - 11, y - 14, x + 11, y - 14, x + 11, y + 4);
        cairo_close_path(cr);
        fillInked(cr, Rgb{1.0, 0.78, 0.72}, 2);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x, y + 3);
            cairo_line_to(cr, x + k * 6, y - 8);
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
