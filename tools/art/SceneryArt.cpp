// The menu's seaside: an island for the puppets to stand on, two clouds, a smiling sun,
// and the microphone icon shown while the voice is not listened to.
#include <cmath>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

void island(const std::string& path) {
    Canvas c(420, 480);
    cairo_t* cr = c.context();
    // Only the top of the island shows above the menu's sea (its surface at y 290 here);
    // the puppets stand on the flat sand near y 258.
    cairo_move_to(cr, 0, 480);
    cairo_curve_to(cr, 10, 320, 60, 262, 140, 256);
    cairo_curve_to(cr, 220, 252, 300, 254, 360, 262);
    cairo_curve_to(cr, 400, 280, 415, 360, 420, 480);
    cairo_close_path(cr);
    // The colour stops changing at y 330, and cairo extends the last stop below it. Blue drops
    // more than red, so the sand gets warmer as it darkens.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 250, 0, 330);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::sand.r, palette::sand.g, palette::sand.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::sand.r * 0.85, palette::sand.g * 0.78, palette::sand.b * 0.7);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
        // The second hash argument separates the two offsets, so x and y vary independently while
        // the specks stay in place from run to run.
        ellipsePath(cr, 60 + i * 27 + 8 * hashUnit(i, 1), 270 + 14 * hashUnit(i, 2), 2, 1.5);
        setColor(cr, palette::sand.darker(0.3));
        cairo_fill(cr);
    }
    blobPath(cr, 70, 268, 22, 12, 0.4, 5);
    fillInked(cr, Rgb{0.6, 0.6, 0.65}, 2.5);
    for (int i = 0; i < 5; ++i) {
        double x = 100 + i * 55;
        // Three blades leave one root, and k bends them left, straight up or right, with tips 14
        // apart and 20 above the root.
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x, 256);
            cairo_curve_to(cr, x + k * 4, 246, x + k * 10, 240, x + k * 14, 236);
        }
        setColor(cr, palette::leaf.darker(0.1));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The palms lean toward each other: the tall one 85 to the left, the small one 30 to the
    // right. They come after the grass so that their trunks cover it.
    palmTree(cr, 300, 258, 215, 70, 110);
    palmTree(cr, 40, 272, 70, 150, 70);
    ellipsePath(cr, 132, 254, 7, 5);
    fillInked(cr, Rgb{1.0, 0.6, 0.7}, 2);
    c.save(path);
}

void cloud(const std::string& path, int w, int h, int seed) {
    Canvas c(w, h);
    cairo_t* cr = c.context();
    const int puffs = 6;
    // All outlines are drawn before any white. With a single pass, rings would show inside the
    // cloud; this way the fills hide them and only the outer rim remains.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < puffs; ++i) {
            double t = (i + 0.5) / puffs;
            double x = w * (0.14 + 0.72 * t), y = h * (0.58 - 0.22 * std::sin(M_PI * t));
            // Both passes must get the same radius, which the hash of seed and i ensures. For
            // height 200 the first puff is about 51 before jitter, and the third about 71.
            double r = h * (0.22 + 0.14 * std::sin(M_PI * t)) * (0.9 + 0.2 * hashUnit(seed, i));
            ellipsePath(cr, x, y, r * 1.15, r);
            if (pass == 0) {
                setColor(cr, palette::ink, 0.35);
                cairo_set_line_width(cr, 6);
                cairo_stroke(cr);
            } else {
                setColor(cr, palette::white);
                cairo_fill(cr);
            }
        }
    }
    ellipsePath(cr, w * 0.5, h * 0.75, w * 0.36, h * 0.1);
    setColor(cr, Rgb{0.8, 0.88, 0.96});
    cairo_fill(cr);
    shine(cr, w * 0.35, h * 0.35, w * 0.08, h * 0.05, 0.8);
    c.save(path);
}

void sun(const std::string& path) {
    Canvas c(160, 160);
    cairo_t* cr = c.context();
    const double x = 80, y = 80;
    // The glow fades to nothing at radius 80, exactly the canvas edge, so no cut shows.
    glow(cr, x, y, 80, palette::gold.lighter(0.4), 0.6);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // The rays start at radius 44, inside the 46 disc drawn afterwards, which hides their
        // inner edges. Odd rays are 10 shorter.
        cairo_move_to(cr, x + std::cos(a - 0.12) * 44, y + std::sin(a - 0.12) * 44);
        cairo_line_to(cr, x + std::cos(a) * (i % 2 ? 62 : 72), y + std::sin(a) * (i % 2 ? 62 : 72));
        cairo_line_to(cr, x + std::cos(a + 0.12) * 44, y + std::sin(a + 0.12) * 44);
        cairo_close_path(cr);
        fillInked(cr, Rgb{1.0, 0.82, 0.25}, 2.5);
    }
    ellipsePath(cr, x, y, 46, 46);
    fillInked(cr, Rgb{1.0, 0.9, 0.35}, 3);
    eye(cr, x - 14, y - 8, 7, 0.2, 0.2);
    eye(cr, x + 14, y - 8, 7, 0.2, 0.2);
    // Angles grow clockwise with y down, so this arc passes below its centre and reads as a smile.
    // It relies on an empty path, or a line would join it to the last point.
    cairo_arc(cr, x, y + 6, 16, 0.2, M_PI - 0.2);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ellipsePath(cr, x - 25, y + 10, 7, 4);
    ellipsePath(cr, x + 25, y + 10, 7, 4);
    setColor(cr, palette::red, 0.45);
    cairo_fill(cr);
    c.save(path);
}

void microphone(const std::string& path) {
    // Drawn in the lower part of the canvas so the icon stays clear of the text box.
    Canvas c(256, 256);
    cairo_t* cr = c.context();
    const double x = 128, y = 178;
    cairo_arc(cr, x, y, 70, 0, 2 * M_PI);
    setColor(cr, palette::white, 0.85);
    cairo_fill_preserve(cr);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y + 22);
    cairo_line_to(cr, x, y + 46);
    cairo_move_to(cr, x - 20, y + 48);
    cairo_line_to(cr, x + 20, y + 48);
    // The stand and the cradle keep the ink colour set for the disc's outline; only the width
    // changes.
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_arc(cr, x, y - 6, 28, 0.1, M_PI - 0.1);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Two half circles of radius 16 make the capsule; the line gives its right side and closing
    // the path its left.
    cairo_move_to(cr, x - 16, y - 40);
    cairo_arc(cr, x, y - 40, 16, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + 16, y - 6);
    cairo_arc(cr, x, y - 6, 16, 0, M_PI);
    cairo_close_path(cr);
    fillInked(cr, Rgb{0.55, 0.62, 0.75}, 4);
    // The slash is drawn last to cross everything. Its ends lie about 70.7 from the centre, just
    // at the disc's rim.
    cairo_move_to(cr, x - 50, y + 50);
    cairo_line_to(cr, x + 50, y - 50);
    setColor(cr, palette::red);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    c.save(path);
}

}  // namespace

void drawScenery(const std::string& root) {
    island(root + "/bg/island.png");
    cloud(root + "/bg/cloud01.png", 360, 200, 1);
    cloud(root + "/bg/cloud02.png", 300, 170, 2);
    sun(root + "/bg/sun.png");
    microphone(root + "/micro.png");
}

}  // namespace art
