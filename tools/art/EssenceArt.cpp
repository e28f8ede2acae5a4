// The essence sheet: 100 x 100 cells; symbols of air (0-3), earth (4-7) and water (8-11),
// the bubble's back (12) and front (13), and the burst (17-21).
#include <cmath>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

// Symbols are laid out as offsets from this point, which is the middle only while drawEssences
// keeps its cells at 100 x 100.
constexpr double C = 50;  // cell centre
const Rgb airColor{0.66, 0.94, 0.92};
const Rgb earthColor{0.45, 0.78, 0.28};
const Rgb waterColor{0.22, 0.55, 0.95};

// Traces the spiral as 40 short chords: the angle runs 1.6 pi (288 degrees) on from `turn` while
// the radius shrinks to a quarter, so r = 22 ends 5.5 from the centre. The path is cleared first,
// and i = 0 must be a move, or a line would lead in from an earlier point.
void swirl(cairo_t* cr, double x, double y, double r, double turn, double width) {
    cairo_new_path(cr);
    for (int i = 0; i <= 40; ++i) {
        double t = i / 40.0, a = turn + t * 1.6 * M_PI, rr = r * (1 - 0.75 * t);
        double px = x + std::cos(a) * rr, py = y + std::sin(a) * rr;
        i ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
    }
    setColor(cr, palette::ink);
    // The same path is stroked twice, wide in ink and then narrower in colour, which leaves an ink
    // rim of 1.5 on either side. The preserve call keeps the path for the second stroke.
    cairo_set_line_width(cr, width + 3);
    cairo_stroke_preserve(cr);
    setColor(cr, airColor);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void windLine(cairo_t* cr, double x0, double y, double x1, double curl) {
    cairo_move_to(cr, x0, y);
    // The second control point stands straight below the end point, so the line arrives going
    // upwards and makes a small hook. With y = 40 and curl = 6 it dips towards 46 and ends at
    // 36.4.
    cairo_curve_to(cr, (x0 + x1) / 2, y - curl, x1, y + curl, x1, y - curl * 0.6);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColor(cr, airColor);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
}

void airSymbol(cairo_t* cr, int v) {
    switch (v) {
    case 0: swirl(cr, C, C, 22, 0.3, 4.5); break;
    case 1:
        swirl(cr, C - 9, C - 4, 14, 2.0, 4);
        swirl(cr, C + 10, C + 6, 13, -1.0, 4);
        break;
    case 2:
        windLine(cr, C - 22, C - 10, C + 20, 6);
        windLine(cr, C - 14, C + 2, C + 24, 5);
        windLine(cr, C - 24, C + 14, C + 12, 5);
        break;
    default:
        blobPath(cr, C, C + 2, 20, 13, 0.35, 31);
        fillInked(cr, airColor, 2.6);
        windLine(cr, C - 22, C + 18, C + 6, 4);
        shine(cr, C - 6, C - 3, 6, 3);
    }
}

// (x, y) is the stalk end, and the leaf grows from there along `angle`; y points down, so a
// negative angle tilts it upwards. The large leaf of earthSymbol starts at (30, 64) with length 44
// and angle -0.6, which puts its tip near (66, 39) and its middle close to the cell's centre.
void leaf(cairo_t* cr, double x, double y, double len, double angle, const Rgb& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.45, len * 0.8, -len * 0.3, len, 0);
    cairo_curve_to(cr, len * 0.8, len * 0.3, len * 0.3, len * 0.45, 0, 0);
    fillInked(cr, c, 2.4);
    cairo_move_to(cr, len * 0.1, 0);
    cairo_line_to(cr, len * 0.8, 0);
    setColor(cr, c.darker(0.35));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void earthSymbol(cairo_t* cr, int v) {
    switch (v) {
    case 0: leaf(cr, C - 20, C + 14, 44, -0.6, earthColor); break;
    case 1:
        // The stem goes first so that the two leaves, which start 2 pixels below its top, cover
        // its end.
        cairo_move_to(cr, C, C + 22);
        cairo_curve_to(cr, C - 2, C + 8, C + 2, C, C, C - 6);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        setColor(cr, earthColor.darker(0.2));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        leaf(cr, C, C - 4, 22, -2.5, earthColor);
        leaf(cr, C, C - 4, 22, -0.6, earthColor.lighter(0.15));
        break;
    case 2:
        // Painted from the bottom up, so each blob overlaps the rim of the one beneath it.
        blobPath(cr, C, C + 12, 20, 10, 0.25, 7);
        fillInked(cr, Rgb{0.62, 0.5, 0.38}, 2.4);
        blobPath(cr, C - 2, C - 4, 14, 8, 0.3, 8);
        fillInked(cr, Rgb{0.72, 0.6, 0.45}, 2.4);
        blobPath(cr, C + 1, C - 16, 8, 5, 0.3, 9);
        fillInked(cr, Rgb{0.8, 0.7, 0.52}, 2.2);
        shine(cr, C - 6, C - 6, 4, 2);
        break;
    default:
        cairo_move_to(cr, C - 24, C + 18);
        cairo_line_to(cr, C - 6, C - 16);
        cairo_line_to(cr, C + 4, C - 2);
        cairo_line_to(cr, C + 12, C - 12);
        cairo_line_to(cr, C + 24, C + 18);
        cairo_close_path(cr);
        fillInked(cr, Rgb{0.55, 0.68, 0.35}, 2.4);
        // The white cap shares the peak's corner at (C - 6, C - 16), and its left corner lies on
        // the slope, which passes x = C - 12 at about C - 4.7. Move the peak and the cap has to
        // follow.
        cairo_move_to(cr, C - 12, C - 5);
        cairo_line_to(cr, C - 6, C - 16);
        cairo_line_to(cr, C - 1, C - 7);
        cairo_close_path(cr);
        fillInked(cr, palette::white, 1.6);
    }
}

// The sides reach x + r and x - r heading straight down, exactly where the half circle begins and
// ends, so there is no kink. The shape spans from 1.7 r above y to 1.1 r below it: r = 16 at y =
// 54 covers about 26.8 to 71.6.
void drop(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x, y - r * 1.7);
    cairo_curve_to(cr, x + r * 0.4, y - r * 0.9, x + r, y - r * 0.4, x + r, y + r * 0.1);
    cairo_arc(cr, x, y + r * 0.1, r, 0, M_PI);
    cairo_curve_to(cr, x - r, y - r * 0.4, x - r * 0.4, y - r * 0.9, x, y - r * 1.7);
    fillInked(cr, waterColor, 2.4);
    shine(cr, x - r * 0.35, y - r * 0.1, r * 0.22, r * 0.35);
}

void waterSymbol(cairo_t* cr, int v) {
    switch (v) {
    case 0: drop(cr, C, C + 4, 16); break;
    case 1:
        cairo_move_to(cr, C - 24, C + 16);
        cairo_curve_to(cr, C - 24, C - 10, C + 4, C - 22, C + 18, C - 6);
        cairo_curve_to(cr, C + 8, C - 10, C + 2, C - 2, C + 8, C + 6);
        cairo_curve_to(cr, C + 14, C + 12, C + 20, C + 12, C + 24, C + 16);
        cairo_close_path(cr);
        fillInked(cr, waterColor, 2.4);
        shine(cr, C - 10, C - 4, 5, 3);
        break;
    case 2:
        drop(cr, C - 12, C + 10, 9);
        drop(cr, C + 12, C + 10, 9);
        drop(cr, C, C - 8, 9);
        break;
    default:
        ellipsePath(cr, C, C, 20, 20);
        fillInked(cr, waterColor.lighter(0.35), 2.4);
        ellipsePath(cr, C, C, 11, 11);
        fillInked(cr, waterColor, 2.2);
        shine(cr, C - 10, C - 10, 4, 3);
    }
}

// `brightness` scales the glow alone; the bubble's own fill stays the same. burst passes 1.3,
// which lifts the glow strength from 0.45 to 0.585.
void bubbleBack(cairo_t* cr, const Rgb& tint, double brightness) {
    glow(cr, C, C, 49, tint, 0.45 * brightness);
    // The inner circle sits up and to the left of the outer one, which moves the highlight off
    // centre. The stops stay translucent, and the last one darkens red and green but not blue, so
    // the rim turns bluer.
    cairo_pattern_t* p = cairo_pattern_create_radial(C - 8, C - 10, 4, C, C, 38);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.7, tint.r, tint.g, tint.b, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, tint.r * 0.8, tint.g * 0.8, tint.b, 0.7);
    cairo_set_source(cr, p);
    cairo_arc(cr, C, C, 38, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the one from the
    // create call; without it each call would leak a pattern.
    cairo_pattern_destroy(p);
}

void bubbleFront(cairo_t* cr) {
    cairo_arc(cr, C, C, 38, 0, 2 * M_PI);
    setColor(cr, palette::ink, 0.55);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The stroke before this emptied the path; otherwise cairo_arc would join the two arcs with a
    // line. With y down, 3.6 to 4.6 radians runs from about (23, 37) to (47, 20), the upper left
    // of the bubble.
    cairo_arc(cr, C, C, 30, 3.6, 4.6);
    setColor(cr, palette::white, 0.85);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    shine(cr, C + 18, C + 20, 4, 4, 0.6);
    shine(cr, C - 25, C - 4, 2.5, 5, 0.6);
}

void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
    cairo_move_to(cr, x, y - r);
    // Both control points lie on the centre, which pulls each side inwards and leaves four thin
    // points. Halfway along, a side is just r / 8 from the centre on each axis, 1.75 pixels for r
    // = 14.
    cairo_curve_to(cr, x, y, x, y, x + r, y);
    cairo_curve_to(cr, x, y, x, y, x, y + r);
    cairo_curve_to(cr, x, y, x, y, x - r, y);
    cairo_curve_to(cr, x, y, x, y, x, y - r);
    setColor(cr, Rgb{1.0, 0.84, 0.2}, alpha);
    cairo_fill_preserve(cr);
    setColor(cr, palette::ink, alpha * 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void burst(cairo_t* cr, int step) {  // step 0..4 for cells 17..21
    const Rgb gold{1.0, 0.86, 0.3};
    if (step == 0) {
        bubbleBack(cr, gold, 1.3);
        return;
    }
    // From step 1 to 4 the ring grows from radius 36 to 48 while its line thins from 6.75 to 1.5
    // and its alpha falls from 0.85 to 0.4. The glow reaches zero strength at step 4.
    double t = step / 4.0, radius = 32 + 16 * t, alpha = 1 - t * 0.6;
    glow(cr, C, C, radius + 4, gold, 0.5 * (1 - t));
    cairo_arc(cr, C, C, radius, 0, 2 * M_PI);
    setColor(cr, gold.lighter(0.4), alpha);
    cairo_set_line_width(cr, 7 * (1 - t) + 1.5);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight sparkles 45 degrees apart fly out from distance 25 to 46, turning 0.2 radians a
        // step and shrinking from 8.75 to 5.
        double a = i * M_PI / 4 + step * 0.2, d = 18 + 28 * t;
        sparkle(cr, C + std::cos(a) * d, C + std::sin(a) * d, 10 * (1 - t * 0.5), alpha);
    }
}

}  // namespace

void drawEssences(const std::string& root) {
    const Rgb neutral{0.72, 0.9, 1.0};
    Sheet sheet(100, 100, 24, 6);
    sheet.drawCells([&](cairo_t* cr, int cell) {
        // The tests run in rising order, so each needs just an upper bound, and the subtraction
        // turns the cell into a variant counted from 0. Cells 14 to 16 hold a lone sparkle of
        // radius 14, 18 and 22; cells 22 and 23 match no branch and get no drawing.
        if (cell < 4) airSymbol(cr, cell);
        else if (cell < 8) earthSymbol(cr, cell - 4);
        else if (cell < 12) waterSymbol(cr, cell - 8);
        else if (cell == 12) bubbleBack(cr, neutral, 1.0);
        else if (cell == 13) bubbleFront(cr);
        else if (cell < 17) sparkle(cr, C, C, 14 + 4 * (cell - 14), 0.9);
        else if (cell < 22) burst(cr, cell - 17);
    });
    sheet.save(root + "/essences/essences.png");
}

}  // namespace art
