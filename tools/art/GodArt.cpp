// The wave-singing god: a big blue sea god with a white wave beard and a shell crown.
// The three order sheets are one long gesture (played forward then back); the surf strip
// is a balancing loop on a surfboard.
#include <cmath>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

const Rgb skin = palette::godSkin;
const Rgb beard{0.97, 0.99, 1.0};
const Rgb shorts{0.98, 0.55, 0.2};
const Rgb board{0.98, 0.86, 0.3};

// The defaults describe the resting figure, so a caller sets just what it moves: orderCell leaves
// balance and legs alone, surfCell sets all five fields.
struct GodPose {
    double raise = 0;   // 0 arm at rest .. 1 pointing up
    double mouth = 0;   // 0 closed .. 1 wide open
    double sway = 0;    // -1 .. 1 sideways lean of the head
    double balance = 0; // arms stretched out for surfing
    bool legs = false;
};

void hand(cairo_t* cr, double x, double y, double r) {
    // The last argument follows the hand's position cut to a whole number, so it changes as the
    // hand moves; the resting right hand at (100, -10) passes 90.
    blobPath(cr, x, y, r, r * 0.9, 0.12, static_cast<int>(x + y));
    fillInked(cr, skin, 5);
}

// Takes shoulder, elbow and hand in that order. The hand is painted last so that it covers the end
// of the limb.
void arm(cairo_t* cr, double sx, double sy, double ex, double ey, double hx, double hy) {
    limb(cr, sx, sy, ex, ey, hx, hy, 26, skin);
    hand(cr, hx, hy, 15);
}

// Nominal frame: origin at the waist, y down, head radius 50.
void godFigure(cairo_t* cr, const GodPose& p) {
    // Paint order is depth order here: the shorts hide the tops of the legs, and the torso, which
    // ends at y = 5, then covers the top of the shorts.
    if (p.legs) {
        limb(cr, -28, 10, -40, 60, -52, 110, 24, skin);
        limb(cr, 28, 10, 40, 60, 52, 110, 24, skin);
        blobPath(cr, 0, 25, 62, 34, 0.1, 5);
        fillInked(cr, shorts, 5);
        for (int i = 0; i < 5; ++i) {
            ellipsePath(cr, -40 + i * 20, 18 + (i % 2) * 16, 6, 6);
            setColor(cr, palette::white, 0.9);
            cairo_fill(cr);
        }
    }
    // Hair flows behind the head.
    blobPath(cr, -8 + p.sway * 6, -200, 70, 62, 0.35, 21);
    // The hair lies outside the head's translate below and so carries its own sway, 6 units
    // against the head's 8, which lets it trail slightly.
    fillInked(cr, beard, 5);
    // Torso.
    cairo_move_to(cr, -72, -125);
    // The upper corners at (-72, -125) and (72, -125) must stay just outside the arms' shoulder
    // points at x = -68 and 68, or the arms would come away from the body.
    cairo_curve_to(cr, -90, -60, -70, -10, -55, 5);
    cairo_line_to(cr, 55, 5);
    cairo_curve_to(cr, 70, -10, 90, -60, 72, -125);
    cairo_curve_to(cr, 30, -145, -30, -145, -72, -125);
    fillInked(cr, skin, 5);
    cairo_move_to(cr, -30, -70);
    cairo_curve_to(cr, -15, -60, 15, -60, 30, -70);
    setColor(cr, skin.darker(0.3));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Flower necklace.
    for (int i = 0; i < 7; ++i) {
        // The angles run from 0.15 pi to 0.85 pi, where the sine is positive and y points down, so
        // the flowers hang in a bow. The middle one is at (0, -96), where the beard painted later
        // covers it.
        double a = M_PI * (0.15 + 0.7 * i / 6.0);
        ellipsePath(cr, std::cos(a) * 58, -130 + std::sin(a) * 34, 10, 10);
        fillInked(cr, i % 2 ? palette::red : palette::gold, 3);
    }
    // Left arm rests on the hip (or balances); the right arm gestures.
    double b = p.balance;
    // At b = 0 the hand is at (-70, -25), on the hip; at b = 1 it is at (-180, -125), stretched
    // out near shoulder height.
    arm(cr, -68, -118, -118 - 20 * b, -70 - 60 * b, -70 - 110 * b, -25 - 100 * b);
    double r = p.raise;
    // Raise and balance add up. Raise alone takes the hand from (100, -10) to (155, -230); surfing
    // with r = 0.15 and b = 0.85 gives about (176, -111), nearly level with the shoulder.
    arm(cr, 68, -118, 120 + 10 * r + 20 * b, -60 - 110 * r - 40 * b, 100 + 55 * r + 80 * b,
        -10 - 220 * r - 80 * b);

    cairo_save(cr);
    // Shifts face, beard and crown as one piece, so new head parts belong before the matching
    // restore.
    cairo_translate(cr, p.sway * 8, 0);
    ellipsePath(cr, 0, -192, 50, 52);
    fillInked(cr, skin, 5);
    eye(cr, -18, -205, 13, 0.2 * p.sway, 0.1);
    eye(cr, 18, -205, 13, 0.2 * p.sway, 0.1);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * 8, -228);
        // The brows lift along with the arm, as `r` is still the raise value.
        cairo_curve_to(cr, side * 16, -236 - 4 * r, side * 26, -236 - 4 * r, side * 32, -226);
        setColor(cr, palette::ink);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    // Beard of curling waves, with the mouth opening in it.
    static const double beardShape[] = {-46, -180, -30, -150, -40, -110, -15, -80, 0, -60,
                                        15,  -80,  40,  -110, 30,  -150, 46,  -180, 0, -165};
    // The count is in points, not doubles: 20 numbers make 10 points.
    smoothClosedPath(cr, beardShape, 10);
    fillInked(cr, beard, 5);
    ellipsePath(cr, 0, -160, 16, 4 + 14 * p.mouth);
    fillInked(cr, Rgb{0.3, 0.08, 0.15}, 4);
    // The tongue sinks as the mouth opens and stays inside it: wide open it reaches down to -144
    // and the mouth to -142; closed, it is 3 high against 4.
    ellipsePath(cr, 0, -160 + 8 * p.mouth, 9, 3 + 5 * p.mouth);
    setColor(cr, Rgb{1.0, 0.5, 0.6});
    cairo_fill(cr);
    // Moustache.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 0, -172);
        cairo_curve_to(cr, side * 20, -185, side * 40, -175, side * 44, -160);
        cairo_curve_to(cr, side * 30, -168, side * 15, -165, 0, -172);
        fillInked(cr, beard, 4);
    }
    ellipsePath(cr, 0, -185, 10, 8);
    fillInked(cr, skin.darker(0.1), 4);
    // Shell crown.
    for (int i = -2; i <= 2; ++i) {
        // The points rise towards the middle, with tops at -262, -272 and -282. Each is 22 wide at
        // a spacing of 20, so neighbours overlap and leave no gap.
        double x = i * 20, top = -262 - (2 - std::abs(i)) * 10;
        cairo_move_to(cr, x - 11, -238);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + 11, -238);
        cairo_close_path(cr);
        fillInked(cr, palette::gold, 4);
    }
    cairo_restore(cr);
}

// Two waves run in opposite directions, the shorter at twice the phase, so the surface repeats
// after 2 pi. It strays at most 9 pixels from `top`. The last sample lands on the right edge
// because 512 is a multiple of the step of 4.
void seaBand(cairo_t* cr, double width, double top, double bottom, double phase) {
    cairo_move_to(cr, 0, bottom);
    for (int x = 0; x <= width; x += 4)
        cairo_line_to(cr, x, top + 6 * std::sin(x * 0.035 + phase) + 3 * std::sin(x * 0.09 - phase * 2));
    cairo_line_to(cr, width, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::sea.r, palette::sea.g, palette::sea.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::seaDeep.r, palette::seaDeep.g, palette::seaDeep.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, palette::foam);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Frame f of the 51-frame gesture: the arm rises while the god talks.
void orderCell(cairo_t* cr, int f) {
    // f runs from 0 to 50, so t reaches exactly 1. The cosine eases the arm in and out (0, 0.5 and
    // 1 at frames 0, 25 and 50), and the sway is back at zero at both ends.
    double t = f / 50.0;
    GodPose pose;
    pose.raise = 0.5 - 0.5 * std::cos(M_PI * t);
    pose.mouth = std::fabs(std::sin(f * 0.85));
    pose.sway = std::sin(2 * M_PI * t) * 0.6;
    cairo_save(cr);
    cairo_translate(cr, 200, 300);
    cairo_scale(cr, 0.8, 0.8);
    godFigure(cr, pose);
    cairo_restore(cr);
    // Drawn last and in cell pixels, to hide where the legless figure stops: its torso ends at 300
    // + 5 * 0.8 = 304, while the water's surface never drops below 289.
    seaBand(cr, 512, 280, 322, t * 2 * M_PI);
}

void surfCell(cairo_t* cr, int c) {
    // One round takes 33 cells, so the last cells of the 40-cell sheet run on into the next round:
    // cell 33 has the pose of cell 0.
    double ph = 2 * M_PI * c / 33;
    // Board, its bottom at the strip's reference line (cell bottom).
    cairo_move_to(cr, 40, 156);
    cairo_curve_to(cr, 80, 146, 200, 146, 236, 150);
    cairo_curve_to(cr, 226, 162, 90, 166, 40, 156);
    fillInked(cr, board, 2.5);
    cairo_move_to(cr, 60, 154);
    cairo_line_to(cr, 220, 152);
    setColor(cr, palette::red);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // Four droplets a quarter of a round apart, each making one flight in 33 cells. At d = 0.5
        // a droplet is at (23, 132) with radius 2.75 and alpha 0.6.
        double d = std::fmod(c / 33.0 * 4 + i, 4.0) / 4.0;
        ellipsePath(cr, 38 - 30 * d, 150 - 18 * std::sin(M_PI * d), 3.5 * (1 - d) + 1, 3.5 * (1 - d) + 1);
        setColor(cr, palette::foam, 1 - d * 0.8);
        cairo_fill(cr);
    }
    GodPose pose;
    pose.legs = true;
    pose.balance = 0.6 + 0.25 * std::sin(ph);
    pose.raise = 0.15 + 0.1 * std::cos(ph);
    pose.sway = 0.4 * std::sin(ph);
    pose.mouth = 0.3 + 0.3 * std::sin(ph * 2);
    cairo_save(cr);
    // The origin is the waist, so the rotation rocks the god about it, by up to 0.08 radians.
    // Upright, the feet at y = 110 land at 108 + 110 * 0.36 = 147.6, on the board's upper edge.
    cairo_translate(cr, 132, 108);
    cairo_rotate(cr, 0.08 * std::sin(ph));
    cairo_scale(cr, 0.36, 0.36);
    godFigure(cr, pose);
    cairo_restore(cr);
}

}  // namespace

void drawGod(const std::string& root) {
    const std::string dir = root + "/god/";
    for (int s = 0; s < 3; ++s) {
        int cells = s < 2 ? 24 : 3;
        Sheet sheet(512, 322, cells, s < 2 ? 4 : 3);
        // The sheets continue one gesture: frames 0-23, 24-47 and 48-50, which is the 51 that
        // orderCell divides by. Its sea band also relies on the 512 x 322 cell size.
        sheet.drawCells([&](cairo_t* cr, int cell) { orderCell(cr, s * 24 + cell); });
        sheet.save(dir + "god_order_big0" + std::to_string(s + 1) + ".png");
    }
    Sheet surf(256, 166, 40, 8);
    surf.drawCells([](cairo_t* cr, int cell) { surfCell(cr, cell); });
    surf.save(dir + "god_surf.png");
}

}  // namespace art
