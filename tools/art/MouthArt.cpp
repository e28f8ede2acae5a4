// The singing mouth: a round red-lipped creature. Bodies come in front, three-quarter and
// profile views for three voice levels; arms and legs are separate loops.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

const Rgb body{0.98, 0.55, 0.42};
const Rgb lips{0.86, 0.18, 0.3};
const Rgb throat{0.35, 0.05, 0.12};
const Rgb tongue{1.0, 0.5, 0.6};
const Rgb shoeColor{0.3, 0.42, 0.85};

// facing: 0 front, 1 three-quarter (features turned left), 2 profile (facing left).
void mouthBody(cairo_t* cr, int facing, int voice, int variant) {
    const double cx = 40, cy = 36, r = 27;
    // The six variants are evenly spaced phases of one breathing cycle, so variant 5 leads back to
    // variant 0.
    double wob = 2 * M_PI * variant / 6;
    double sx = 1 + 0.03 * std::sin(wob), sy = 1 - 0.03 * std::sin(wob);
    double shift = facing == 0 ? 0 : facing == 1 ? -9 : -17;
    cairo_save(cr);
    // Scaling about the bottom of the body, (40, 63), keeps it on the ground while it squashes.
    // Variant 1 is about 2.6% wider and 2.6% shorter.
    cairo_translate(cr, cx, cy + r);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -cx, -(cy + r));

    // The seed changes with the variant, so the outline itself shifts a little from frame to
    // frame.
    blobPath(cr, cx, cy, r, r, 0.06, 11 + variant);
    fillInked(cr, body, 2.6);
    // Shading on the side away from the light, kept inside the body.
    cairo_save(cr);
    ellipsePath(cr, cx, cy, r - 1, r - 1);
    cairo_clip(cr);
    // shift is zero or negative, so turning left pushes the shade further right: its centre is 10,
    // 12.7 or 15.1 from the body's centre for facings 0, 1 and 2.
    ellipsePath(cr, cx + 10 - shift * 0.3, cy + 12, r, r * 0.8);
    setColor(cr, body.darker(0.18), 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
    shine(cr, cx - 12, cy - 16, 7, 4, 0.6);
    // Hair tuft.
    cairo_move_to(cr, cx - 4, cy - r + 2);
    cairo_curve_to(cr, cx - 7, cy - r - 6, cx + 3, cy - r - 8, cx + 2, cy - r - 3);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    double look = (facing ? -0.6 : 0) + 0.15 * std::cos(wob);
    // The loudest level half closes the eyes. At 1.0 eye() draws no lid at all.
    double squint = voice == 2 ? 0.45 : 1.0;
    double eyeY = cy - 11 + (voice == 2 ? 1 : 0);
    // The front and three-quarter views have two eyes, the profile one. Turning to three-quarter
    // moves the left eye from x 31 to 25, while the right one stays at 49 and shrinks.
    if (facing < 2) eye(cr, cx + shift - 9 + (facing ? 3 : 0), eyeY, 6.5, look, -0.2, squint);
    if (facing == 0) eye(cr, cx + 9, eyeY, 6.5, look, -0.2, squint);
    if (facing == 1) eye(cr, cx + 9, eyeY, 5.2, look, -0.2, squint);
    if (facing == 2) eye(cr, cx - 10, eyeY, 6, -0.7, -0.2, squint);

    double mx = cx + shift * 0.8, my = cy + 8;
    double mw = facing == 2 ? 9 : 15 - facing * 2;
    if (voice == 0) {
        // Closed lips are two curves between the same corners; the lower one sags more, which
        // gives the smile its thickness.
        cairo_move_to(cr, mx - mw, my);
        cairo_curve_to(cr, mx - mw * 0.4, my + 8, mx + mw * 0.4, my + 8, mx + mw, my);
        cairo_curve_to(cr, mx + mw * 0.4, my + 3, mx - mw * 0.4, my + 3, mx - mw, my);
        fillInked(cr, lips, 2.2);
    } else {
        double open = voice == 1 ? 8 + 1.2 * std::sin(wob) : 13 + 1.5 * std::sin(wob);
        double width = voice == 1 ? mw * 0.75 : mw * 1.05;
        // The lips are a larger ellipse that the throat then covers, leaving a rim 3 wide. The
        // order matters, as the tongue and teeth are painted over the throat in turn.
        ellipsePath(cr, mx, my + 2, width + 3, open + 3);
        fillInked(cr, lips, 2.2);
        ellipsePath(cr, mx, my + 2, width, open);
        setColor(cr, throat);
        cairo_fill(cr);
        // The tongue's lower edge is at 0.9 of the opening's half-height, so it stays above the
        // bottom lip however wide the mouth opens.
        ellipsePath(cr, mx + 1, my + 2 + open * 0.55, width * 0.6, open * 0.35);
        setColor(cr, tongue);
        cairo_fill(cr);
        if (voice == 2) {
            cairo_rectangle(cr, mx - width * 0.6, my + 2 - open + 1, width * 1.2, 3.5);
            setColor(cr, palette::white);
            cairo_fill(cr);
        }
        shine(cr, mx - width * 0.4, my - open * 0.6, 3, 1.5, 0.6);
    }
    cairo_restore(cr);
}

void bodySheet(const std::string& path, int columns, bool side) {
    Sheet sheet(80, 85, columns * 6, columns);
    sheet.drawCells([&](cairo_t* cr, int cell) {
        // Columns choose view and voice, rows the variant. In the six-column sheet, cell 10 is
        // column 4, row 1: three-quarter view, voice 1, variant 1.
        int column = cell % columns, variant = cell / columns;
        int facing = side ? (column < 3 ? 2 : 1) : 0;
        mouthBody(cr, facing, column % 3, variant);
    });
    sheet.save(path);
}

// Arms: the shoulder is the picture's reference point, the origin of the character frame.
void armSheet(const std::string& path, int size, double refX, double refY, int firstLoopCell, int loopLength,
              bool gesture) {
    Sheet sheet(size, size, 60, 10);
    sheet.drawCells([&](cairo_t* cr, int cell) {
        // The phase is zero at firstLoopCell, and earlier cells get negative phases that lead
        // smoothly into the loop. With 7 and 44, cell 51 has the same pose as cell 7.
        double phase = 2 * M_PI * (cell - firstLoopCell) / loopLength;
        useCharacterFrame(cr, size, refX, refY);
        if (gesture) {
            // The gesturing hand circles (14, 10) at radius 6; the other arm hangs down and sways
            // 3 to each side.
            double hx = 14 + 6 * std::cos(phase), hy = 10 + 6 * std::sin(phase);
            limb(cr, -12, -2, hx * 0.5, hy * 0.3 - 6, hx, hy, 5, body.darker(0.1));
            glove(cr, hx + 2, hy + 2, 7);
        } else {
            double hx = 3 * std::sin(phase), hy = -18 + std::cos(phase);
            limb(cr, 9, -2, hx * 0.3 + 2, -10, hx, hy, 3.5, body.darker(0.1));
            glove(cr, hx, hy - 3, 4);
        }
    });
    sheet.save(path);
}

// view: 0 front (two legs), 1 three-quarter (two legs, toes right), 2 profile (one leg).
void legsSheet(const std::string& path, int w, int h, double refX, double refY, int view) {
    Sheet sheet(w, h, 60, 10);
    sheet.drawCells([&](cairo_t* cr, int cell) {
        double phase = 2 * M_PI * cell / 51;
        // Clipping the negative half of the sine rests the foot between lifts. The doubled phase
        // gives two taps, up to 2.5 high, in 51 cells; the last nine cells repeat the start.
        double tap = std::max(0.0, std::sin(2 * phase)) * 2.5;
        useCharacterFrame(cr, h, refX, refY);
        auto leg = [&](double hipX, double footX, double lift, double dir) {
            limb(cr, hipX, -10, (hipX + footX) / 2, -16, footX, -23 + lift, 3, body.darker(0.15));
            // The shoe is drawn after the leg to cover its end, and both take the same lift so
            // they stay joined.
            shoe(cr, footX, -24.5 + lift, 5.5, dir, shoeColor);
        };
        if (view == 0) {
            leg(-9, -11, 0, -1);
            leg(9, 11, tap, 1);
        } else if (view == 1) {
            leg(-1, -2, 0, 1);
            leg(7, 8, tap, 1);
        } else {
            leg(2, 2, tap * 0.6, 1);
        }
    });
    sheet.save(path);
}

}  // namespace

void drawMouth(const std::string& root) {
    const std::string dir = root + "/mouth/";
    bodySheet(dir + "mouth_body_01.png", 6, true);
    bodySheet(dir + "mouth_body_02.png", 3, false);
    armSheet(dir + "mouth_right_arm.png", 30, 18, 30, 7, 44, false);
    armSheet(dir + "mouth_left_arm.png", 78, 48, 50, 7, 51, true);
    legsSheet(dir + "mouth_legs_idle_face.png", 48, 19, 24, 29, 0);
    legsSheet(dir + "mouth_legs_idle_34.png", 25, 19, 9, 29, 1);
    legsSheet(dir + "mouth_legs_idle_profile.png", 18, 22, 6, 29, 2);
}

}  // namespace art
