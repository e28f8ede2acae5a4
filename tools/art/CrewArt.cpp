// The galleon's crew: a captain waving his sabre at the bow, a helmsman at the wheel, a
// lookout in the crow's nest and a deckhand swabbing the deck. Each sheet is one loop,
// drawn with the figure's feet on the bottom edge of its cell.
#include <cmath>
#include <functional>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

const Rgb skin = palette::pirateSkin;
const Rgb coatRed{0.78, 0.16, 0.18};
const Rgb stripe{0.95, 0.95, 0.98};
const Rgb bandana{0.86, 0.2, 0.25};
const Rgb trousers{0.3, 0.32, 0.5};
const Rgb steel{0.82, 0.86, 0.92};

enum class Hat { Tricorn, Bandana };

// Draws a head of radius r around (x, y). `look` turns it by sliding the features sideways,
// negative to the left: the nose by 0.5 r, the eyes by 0.4 r and the mouth by 0.3 r, while outline
// and hat stay put.
void head(cairo_t* cr, double x, double y, double r, Hat hat, double look, bool beard, bool patch) {
    // The beard goes behind the face, so only what sticks out past the face shows.
    if (beard) {
        blobPath(cr, x, y + r * 0.45, r * 0.95, r * 0.8, 0.3, static_cast<int>(r));
        fillInked(cr, Rgb{0.3, 0.18, 0.1}, 2);
    }
    ellipsePath(cr, x, y, r, r);
    fillInked(cr, skin, 2);
    ellipsePath(cr, x + look * r * 0.5, y + r * 0.15, r * 0.22, r * 0.18);
    fillInked(cr, skin.darker(0.15), 1.5);
    eye(cr, x + look * r * 0.4 - r * 0.35, y - r * 0.15, r * 0.25, look, 0);
    if (patch) {
        ellipsePath(cr, x + look * r * 0.4 + r * 0.35, y - r * 0.15, r * 0.25, r * 0.22);
        setColor(cr, palette::ink);
        cairo_fill(cr);
        // The strap reuses the ink colour set for the patch. It does not move with `look`, but its
        // slope takes it through the patch when the head faces forward.
        cairo_move_to(cr, x - r, y - r * 0.6);
        cairo_line_to(cr, x + r, y + r * 0.1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else {
        eye(cr, x + look * r * 0.4 + r * 0.35, y - r * 0.15, r * 0.25, look, 0);
    }
    cairo_move_to(cr, x - r * 0.3 + look * r * 0.3, y + r * 0.5);
    cairo_curve_to(cr, x, y + r * 0.65, x + r * 0.2, y + r * 0.6, x + r * 0.35 + look * r * 0.3, y + r * 0.45);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    if (hat == Hat::Tricorn) {
        cairo_move_to(cr, x - r * 1.6, y - r * 0.45);
        cairo_curve_to(cr, x - r, y - r * 0.8, x - r * 0.8, y - r * 1.9, x, y - r * 1.8);
        cairo_curve_to(cr, x + r * 0.8, y - r * 1.9, x + r, y - r * 0.8, x + r * 1.6, y - r * 0.45);
        cairo_curve_to(cr, x + r * 0.5, y - r * 0.8, x - r * 0.5, y - r * 0.8, x - r * 1.6, y - r * 0.45);
        fillInked(cr, palette::ink.lighter(0.12), 2);
        ellipsePath(cr, x, y - r * 1.2, r * 0.3, r * 0.25);
        setColor(cr, palette::white);
        cairo_fill(cr);
    } else {
        // With y downwards, the arc from 1.05 pi to 1.95 pi runs over the top of the head; closing
        // it draws the straight edge across the brow, about 0.26 r above the centre.
        cairo_arc(cr, x, y - r * 0.1, r * 1.02, M_PI * 1.05, M_PI * 1.95);
        cairo_close_path(cr);
        fillInked(cr, bandana, 2);
        ellipsePath(cr, x - r * 1.05, y - r * 0.2, r * 0.3, r * 0.2);
        fillInked(cr, bandana, 1.5);
    }
}

void torso(cairo_t* cr, double x, double top, double bottom, double half, const Rgb& c, bool stripes) {
    cairo_move_to(cr, x - half, top);
    cairo_line_to(cr, x + half, top);
    cairo_line_to(cr, x + half * 0.9, bottom);
    cairo_line_to(cr, x - half * 0.9, bottom);
    cairo_close_path(cr);
    fillInked(cr, c, 2);
    if (!stripes) return;
    // The clip trims the last stripe: from top 46 to bottom 80 the stripes start at 50, 57, 64, 71
    // and 78, and the last would reach 81. Without the restore, everything drawn later would be
    // cut to the torso as well.
    cairo_save(cr);
    cairo_rectangle(cr, x - half, top, half * 2, bottom - top);
    cairo_clip(cr);
    for (double y = top + 4; y < bottom; y += 7) {
        cairo_rectangle(cr, x - half, y, half * 2, 3);
        setColor(cr, palette::cloth);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// `foot` is the ground line, which callers set to the cell's height. stepA shifts only the left
// foot and stepB only the right; the knees stay halfway between hip and ground.
void legs(cairo_t* cr, double x, double hip, double foot, double spread, double stepA, double stepB) {
    limb(cr, x - spread * 0.4, hip, x - spread * 0.7, (hip + foot) / 2, x - spread + stepA, foot - 3, 6, trousers);
    limb(cr, x + spread * 0.4, hip, x + spread * 0.7, (hip + foot) / 2, x + spread + stepB, foot - 3, 6, trousers);
    shoe(cr, x - spread + stepA, foot - 3, 5.5, -1, palette::ink.lighter(0.2));
    shoe(cr, x + spread + stepB, foot - 3, 5.5, 1, palette::ink.lighter(0.2));
}

void fist(cairo_t* cr, double x, double y, double r) {
    ellipsePath(cr, x, y, r, r);
    fillInked(cr, skin, 1.8);
}

void captain(cairo_t* cr, int c) {
    // Frame 61 would equal frame 0, so the loop closes without a repeated picture. The divisor
    // must match the frame count given to crewSheet, and the same holds for the other figures.
    double ph = 2 * M_PI * c / 61, swing = std::sin(ph);
    legs(cr, 58, 88, 122, 14, 0, 0);
    torso(cr, 58, 50, 92, 20, coatRed, false);
    cairo_rectangle(cr, 40, 78, 36, 6);
    fillInked(cr, palette::ink.lighter(0.2), 1.5);
    // Sabre arm: raised, sweeping back and forth.
    double hx = 92 + 6 * swing, hy = 42 - 6 * std::cos(ph);
    limb(cr, 74, 56, 86, 54, hx, hy, 7, coatRed);
    // Negative angles point up: the blade swings between -1.7 and -0.7 radians, from just left of
    // upright to leaning right.
    double a = -1.2 + 0.5 * swing;
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, hx + std::cos(a) * 27, hy + std::sin(a) * 27);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 5);
    // Stroking one path twice, 5 wide in ink and then 3 wide in steel, leaves an outline of 1
    // pixel on each side.
    cairo_stroke_preserve(cr);
    setColor(cr, steel);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    fist(cr, hx, hy, 5);
    limb(cr, 42, 56, 34, 70, 40, 82, 7, coatRed);
    fist(cr, 41, 83, 5);
    // The look stays between 0.3 and 0.7, so he faces his sabre throughout.
    head(cr, 60, 36, 15, Hat::Tricorn, 0.5 + 0.2 * swing, true, true);
}

void helmsman(cairo_t* cr, int c) {
    double ph = 2 * M_PI * c / 36, turn = 0.35 * std::sin(ph);
    legs(cr, 50, 76, 107, 12, 0, 0);
    torso(cr, 50, 46, 80, 16, stripe, true);
    head(cr, 50, 34, 13, Hat::Bandana, 0.3 * std::sin(ph), false, false);
    // The wheel stands in front of him and turns back and forth.
    double wx = 62, wy = 70, wr = 24;
    // The spokes are traced twice because a stroke clears the path. The ink pass is 1 pixel longer
    // than the wood pass, so the tips are outlined too.
    for (int i = 0; i < 8; ++i) {
        double a = turn + i * M_PI / 4;
        cairo_move_to(cr, wx, wy);
        cairo_line_to(cr, wx + std::cos(a) * (wr + 7), wy + std::sin(a) * (wr + 7));
    }
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        double a = turn + i * M_PI / 4;
        cairo_move_to(cr, wx, wy);
        cairo_line_to(cr, wx + std::cos(a) * (wr + 6), wy + std::sin(a) * (wr + 6));
    }
    setColor(cr, palette::wood);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, wx, wy, wr, 0, 2 * M_PI);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::wood);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The post runs from the hub down to the floor at 107. It covers the lower spokes, and the hub
    // drawn last hides its top.
    cairo_rectangle(cr, wx - 4, wy, 8, 107 - wy);
    fillInked(cr, palette::woodDark, 2);
    // Adding `turn` to the grip angles keeps the hands on the same spots of the rim. At rest they
    // sit near (40, 59) and (81, 55), on the wheel's upper half.
    fist(cr, wx + std::cos(turn + 3.6) * wr, wy + std::sin(turn + 3.6) * wr, 5);
    fist(cr, wx + std::cos(turn + 5.6) * wr, wy + std::sin(turn + 5.6) * wr, 5);
    ellipsePath(cr, wx, wy, 5, 5);
    fillInked(cr, palette::gold, 1.5);
}

void lookout(cairo_t* cr, int c) {
    double ph = 2 * M_PI * c / 51, sway = std::sin(ph);
    cairo_save(cr);
    // Moving the origin to the middle of the bottom edge and back makes him sway about that point.
    // At most 0.06 radians, this shifts his head, 65 above it, by about 4 pixels.
    cairo_translate(cr, 46, 93);
    cairo_rotate(cr, 0.06 * sway);
    cairo_translate(cr, -46, -93);
    torso(cr, 46, 40, 80, 15, stripe, true);
    head(cr, 46, 28, 13, Hat::Bandana, sway, false, false);
    // Spyglass held to the eye, sweeping the horizon.
    double dir = sway >= 0 ? 1 : -1;
    double ex = 46 + dir * 8, ey = 25;
    cairo_move_to(cr, ex, ey);
    cairo_line_to(cr, ex + dir * 28, ey - 3 + 2 * std::cos(ph));
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::gold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    fist(cr, ex + dir * 10, ey + 2, 4.5);
    limb(cr, 46 - dir * 12, 46, 46 + dir * 2, 52, ex + dir * 10, ey + 4, 5, stripe.darker(0.1));
    cairo_restore(cr);
    // Front rim of the crow's nest, hiding his legs.
    cairo_rectangle(cr, 14, 70, 64, 22);
    fillInked(cr, palette::wood, 2.5);
    for (double x = 24; x < 78; x += 12) {
        cairo_move_to(cr, x, 71);
        cairo_line_to(cr, x, 91);
    }
    setColor(cr, palette::woodDark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void deckhand(cairo_t* cr, int c) {
    // `bob` lowers the body by up to 2 pixels twice a loop, deepest at frames 0 and 26. The feet
    // stay on the ground and slide 4 pixels in opposite directions.
    double ph = 2 * M_PI * c / 52, push = std::sin(ph), bob = std::fabs(std::cos(ph)) * 2;
    double step = 4 * std::sin(ph);
    legs(cr, 48, 70 + bob, 96, 11, step, -step);
    torso(cr, 48, 42 + bob, 74 + bob, 15, Rgb{0.95, 0.85, 0.3}, false);
    head(cr, 48, 30 + bob, 13, Hat::Bandana, 0.4 * push, true, false);
    // The mop swabs from side to side along the deck.
    double hx = 48 + 12 * push, hy = 58 + bob;
    cairo_move_to(cr, hx, hy - 10);
    // The mop head travels further than the hands: 12 + 14 = 26 to either side of x = 48, so from
    // 22 to 74.
    cairo_line_to(cr, hx + 14 * push, 92);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, palette::wood);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The last argument follows the frame, unlike the beard's, which stays the same through a
    // loop.
    blobPath(cr, hx + 14 * push, 92, 12, 4, 0.4, c);
    fillInked(cr, Rgb{0.9, 0.88, 0.75}, 1.5);
    fist(cr, hx, hy - 6, 4.5);
    fist(cr, hx + 4 * push, hy + 4, 4.5);
}

// The cells are square, and `size` must fit the fixed coordinates in `draw`, since anything
// outside the cell is clipped.
void crewSheet(const std::string& path, int size, int frames, int columns, const std::function<void(cairo_t*, int)>& draw) {
    Sheet sheet(size, size, frames, columns);
    sheet.drawCells(draw);
    sheet.save(path);
}

}  // namespace

void drawPirateCrew(const std::string& root) {
    const std::string dir = root + "/pirate/";
    // 61 frames in 8 columns fill 8 rows, a sheet of 976 x 976 pixels with the last 3 cells left
    // transparent.
    crewSheet(dir + "pirate1.png", 122, 61, 8, captain);
    crewSheet(dir + "pirate2_01.png", 107, 36, 6, helmsman);
    crewSheet(dir + "pirate3_01.png", 93, 51, 8, lookout);
    crewSheet(dir + "pirate4.png", 96, 52, 8, deckhand);
}

}  // namespace art
