// The big ear: a bean-shaped catcher with stick limbs, white gloves and green shoes.
// Limb strips are drawn in the ear's own frame (origin at the body's centre, y up) and cut
// at the positions where the game places each strip, so every part joins the body.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

const Rgb skin = palette::earSkin;
const Rgb inner{0.93, 0.5, 0.42};
const Rgb limbColor = palette::earSkin.darker(0.25);
const Rgb shoeColor{0.3, 0.72, 0.35};

struct Point {
    double x, y;
};
constexpr Point leftShoulder{-17, -6}, rightShoulder{17, -6}, leftHip{-8, -34}, rightHip{8, -34};

// Facing: -1 left, 0 front, 1 right. Drawn in cell pixels (y down).
void earBody(cairo_t* cr, int facing, int variant) {
    static const double outline[] = {25, 4,  38, 8,  45, 22, 44, 40, 38, 55, 33, 66, 28, 76,
                                     18, 77, 12, 68, 10, 56, 6,  44, 5,  26, 12, 10};
    const int n = 13;
    double flip = facing < 0 ? -1 : 1;
    double wob = 2 * M_PI * variant / 10;
    cairo_save(cr);
    cairo_translate(cr, 25, 78);
    cairo_scale(cr, flip * (1 + 0.025 * std::sin(wob)), 1 - 0.025 * std::sin(wob));
    cairo_translate(cr, -25, -78);
    double pts[2 * n];
    for (int i = 0; i < n; ++i) {
        pts[2 * i] = outline[2 * i] + 0.8 * (hashUnit(variant, i, 1) - 0.5);
        pts[2 * i + 1] = outline[2 * i + 1] + 0.8 * (hashUnit(variant, i, 2) - 0.5);
    }
    smoothClosedPath(cr, pts, n);
    fillInked(cr, skin, 2.4);
    // The fold of the ear curls round the top; the face sits in the lobe below it.
    cairo_move_to(cr, 13, 24);
    cairo_curve_to(cr, 16, 10, 36, 8, 38, 22);
    cairo_curve_to(cr, 39, 30, 33, 32, 30, 28);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 5.5);
    cairo_stroke_preserve(cr);
    setColor(cr, inner);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    shine(cr, 14, 18, 3, 6, 0.55);
    cairo_restore(cr);

    double look = facing * 0.7 + 0.2 * std::sin(wob);
    double blink = variant == 4 ? 0.2 : 1.0;
    double ex = 25 + facing * 5;
    eye(cr, ex - 6, 44, 5, look, 0.1, blink, skin);
    eye(cr, ex + 6, 44, 5, look, 0.1, blink, skin);
    cairo_move_to(cr, ex - 5, 56);
    cairo_curve_to(cr, ex - 2, 61 + std::sin(wob), ex + 2, 61 + std::sin(wob), ex + 5, 56);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void arm(cairo_t* cr, Point shoulder, Point hand) {
    limb(cr, shoulder.x, shoulder.y, (shoulder.x + hand.x) / 2, std::min(shoulder.y, hand.y) - 3, hand.x, hand.y,
         3, limbColor);
    glove(cr, hand.x, hand.y, 5.5);
}

void leg(cairo_t* cr, Point hip, Point foot, double dir) {
    limb(cr, hip.x, hip.y, (hip.x + foot.x) / 2 + dir * 3, (hip.y + foot.y) / 2, foot.x, foot.y + 3, 3.5,
         limbColor);
    shoe(cr, foot.x, foot.y, 7, dir, shoeColor);
}

// Draws one strip whose cells stand at `place` in the ear frame.
void partSheet(const std::string& path, int w, int h, int cells, int columns, Point place,
               const std::function<void(cairo_t*, int)>& pose) {
    Sheet sheet(w, h, cells, columns);
    sheet.drawCells([&](cairo_t* cr, int cell) {
        useCharacterFrame(cr, h, -place.x, -place.y);
        pose(cr, cell);
    });
    sheet.save(path);
}

// Hop progress of a hop cell: 0..10 the first hop, 12..22 the second; 11 and 23 rest.
double hopProgress(int cell) {
    int p = cell % 12;
    return p == 11 ? 0 : p / 10.0;
}
double hopLead(int cell) { return cell < 12 ? 1 : -1; }

void hopLimbs(cairo_t* cr, int cell, bool nearSide) {
    double s = hopProgress(cell), lift = std::sin(M_PI * s), stride = lift * hopLead(cell);
    double side = nearSide ? 1 : -1;
    Point shoulder = nearSide ? leftShoulder : rightShoulder;
    Point hip = nearSide ? leftHip : rightHip;
    double reach = nearSide ? 6 + 8 * stride : 3 + 5 * stride;
    arm(cr, shoulder, {shoulder.x - side * reach, shoulder.y - 14 + 6 * lift});
    leg(cr, hip, {hip.x - 14 * stride * side, -49 + 6 * lift}, -1);
}

}  // namespace

void drawEar(const std::string& root) {
    const std::string dir = root + "/ear/";
    Sheet body(50, 80, 30, 10);
    body.drawCells([&](cairo_t* cr, int cell) {
        int facing = cell < 9 ? 0 : cell < 19 ? -1 : 1;
        earBody(cr, facing, cell);
    });
    body.save(dir + "ear_body.png");

    partSheet(dir + "ear_idle_arms.png", 77, 54, 45, 9, {-42, -30}, [](cairo_t* cr, int c) {
        double ph = 2 * M_PI * c / 45;
        arm(cr, leftShoulder, {-29 + 2 * std::sin(ph), -19 + 2 * std::cos(ph)});
        arm(cr, rightShoulder, {28 - 2 * std::sin(ph), -18 + 2 * std::cos(ph + 0.5)});
    });
    partSheet(dir + "ear_idle_legs.png", 50, 30, 45, 9, {-28, -55}, [](cairo_t* cr, int c) {
        double tap = std::max(0.0, std::sin(2 * M_PI * c / 45)) * 3;
        leg(cr, leftHip, {-12, -49}, -1);
        leg(cr, rightHip, {12, -49 + tap}, 1);
    });
    partSheet(dir + "ear_run_back.png", 71, 71, 24, 12, {-40, -52},
              [](cairo_t* cr, int c) { hopLimbs(cr, c, false); });
    partSheet(dir + "ear_run_front.png", 80, 64, 24, 12, {-40, -52},
              [](cairo_t* cr, int c) { hopLimbs(cr, c, true); });
    partSheet(dir + "ear_jump_arms.png", 131, 80, 60, 10, {-66, -10}, [](cairo_t* cr, int c) {
        double ph = 2 * M_PI * c / 53;
        arm(cr, leftShoulder, {-42 - 8 * std::sin(ph), 52 + 8 * std::cos(ph)});
        arm(cr, rightShoulder, {42 + 8 * std::sin(ph + 1), 52 + 8 * std::cos(ph + 1)});
    });
    partSheet(dir + "ear_jump_legs.png", 66, 39, 60, 10, {-38, -65}, [](cairo_t* cr, int c) {
        double ph = 2 * M_PI * c / 53;
        leg(cr, leftHip, {-14 + 5 * std::sin(ph), -56 + 2 * std::cos(ph)}, -1);
        leg(cr, rightHip, {11 - 5 * std::sin(ph), -57 - 2 * std::cos(ph)}, 1);
    });
    // The catch reaches out to the left, closes round the essence and pulls it in.
    auto reach = [](int c) { double t = c / 15.0; return std::sin(M_PI * std::min(1.0, t * 1.6)); };
    partSheet(dir + "ear_catch_left.png", 39, 63, 16, 8, {-38, -55}, [&](cairo_t* cr, int c) {
        double r = reach(c);
        leg(cr, leftHip, {-14, -49}, -1);
        arm(cr, leftShoulder, {-18 - 15 * r, -10 + 14 * r});
    });
    partSheet(dir + "ear_catch_right.png", 61, 63, 16, 8, {-45, -55}, [&](cairo_t* cr, int c) {
        double r = reach(c);
        leg(cr, rightHip, {6, -49}, 1);
        arm(cr, rightShoulder, {12 - 34 * r, -22 + 6 * r});
    });
}

}  // namespace art
