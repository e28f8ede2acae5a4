// The pirate galleon and the storm cloud that follows it. The hull is drawn in image
// pixels measured from the bottom-left corner (y up), the frame in which the ship's
// collision outline is given: keel (90, 46)-(230, 56), bow (245, 116), masthead (140, 250),
// stern (16, 76), waterline at the reference height 56.
#include <cmath>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

constexpr int hullW = 312, hullH = 300;
const Rgb hullWood{0.45, 0.27, 0.16};
const Rgb sail{0.96, 0.92, 0.8};

void hullShape(cairo_t* cr) {
    // Leaves one closed path and paints nothing; drawHull fills it and clips to it. The last curve
    // returns to the starting point, so closing adds no visible edge.
    cairo_move_to(cr, 12, 142);  // stern castle top
    cairo_line_to(cr, 62, 124);
    cairo_curve_to(cr, 70, 100, 72, 88, 80, 84);
    cairo_line_to(cr, 168, 82);
    cairo_curve_to(cr, 210, 86, 240, 96, 266, 114);  // bow rail
    cairo_curve_to(cr, 262, 90, 250, 64, 226, 46);   // stem
    cairo_curve_to(cr, 180, 38, 120, 38, 86, 44);    // keel
    cairo_curve_to(cr, 48, 52, 24, 66, 16, 80);      // stern
    cairo_curve_to(cr, 10, 100, 8, 124, 12, 142);
    cairo_close_path(cr);
}

void drawHull(cairo_t* cr) {
    // Masts and rigging first: the hull covers their feet.
    for (auto m : {std::pair<double, double>{138, 288}, {212, 230}}) {
        cairo_rectangle(cr, m.first - 4, 80, 8, m.second - 80);
        fillInked(cr, palette::woodDark, 2);
    }
    cairo_move_to(cr, 266, 112);
    cairo_line_to(cr, 306, 132);  // bowsprit
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 7);
    // Preserving the path lets the same line be stroked twice: 7 wide in ink, then 4 in wood,
    // which leaves a 1.5 rim on each side.
    cairo_stroke_preserve(cr);
    setColor(cr, palette::woodDark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 304, 132);
    cairo_line_to(cr, 138, 280);
    cairo_move_to(cr, 20, 142);
    cairo_line_to(cr, 138, 280);
    setColor(cr, palette::ink, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Sails: billowing squares with a skull on the main sail, and a jib.
    auto squareSail = [&](double x, double y0, double y1, double half) {
        // y0 is the foot and y1 the head, as y points up. The controls of both side edges lie to
        // the right, so the sail bellies toward the bow, and the foot is 5% wider than the head.
        cairo_move_to(cr, x - half, y1);
        cairo_curve_to(cr, x - half * 0.4, y1 + 4, x + half * 0.4, y1 + 4, x + half, y1);
        cairo_curve_to(cr, x + half + 8, (y0 + y1) / 2, x + half + 8, (y0 + y1) / 2, x + half * 1.05, y0);
        cairo_curve_to(cr, x + half * 0.4, y0 - 8, x - half * 0.4, y0 - 8, x - half * 1.05, y0);
        cairo_curve_to(cr, x - half + 4, (y0 + y1) / 2, x - half + 4, (y0 + y1) / 2, x - half, y1);
        fillInked(cr, sail, 2.5);
    };
    squareSail(138, 118, 200, 52);
    squareSail(138, 236, 272, 34);
    squareSail(212, 122, 190, 34);
    cairo_move_to(cr, 216, 200);
    cairo_line_to(cr, 296, 136);
    cairo_line_to(cr, 220, 124);
    cairo_close_path(cr);
    fillInked(cr, sail, 2.2);
    // Skull and crossbones on the main sail.
    for (int side : {-1, 1}) {
        // The two bones are mirrored diagonals that cross at (138, 164), the skull's centre, so
        // the skull drawn next hides the crossing.
        cairo_move_to(cr, 138 - 20, 164 - 22 * side);
        cairo_line_to(cr, 138 + 20, 164 + 22 * side);
    }
    setColor(cr, palette::ink.lighter(0.15));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    ellipsePath(cr, 138, 164, 15, 14);
    fillInked(cr, palette::ink.lighter(0.15), 1);
    // Both eye sockets share one path and take the sail's colour, so they look like holes through
    // the skull.
    ellipsePath(cr, 132, 166, 4, 4);
    ellipsePath(cr, 144, 166, 4, 4);
    setColor(cr, sail);
    cairo_fill(cr);
    // Crow's nest (its front rim is drawn with the lookout).
    cairo_rectangle(cr, 114, 204, 48, 18);
    fillInked(cr, palette::wood, 2);
    // Flag.
    cairo_move_to(cr, 138, 288);
    // The lower edge is the upper one moved down by 14 and followed backwards, so the flag keeps
    // its height along the wave.
    cairo_curve_to(cr, 150, 296, 160, 284, 172, 292);
    cairo_line_to(cr, 172, 278);
    cairo_curve_to(cr, 160, 270, 150, 282, 138, 274);
    fillInked(cr, palette::ink.lighter(0.1), 1.5);
    ellipsePath(cr, 155, 284, 4, 3.5);
    setColor(cr, palette::white);
    cairo_fill(cr);

    hullShape(cr);
    // With y up, the gradient runs from dark at the keel to light at the rail. The 1.2 factor
    // lifts the strongest channel only to 0.54, so no channel is cut off at 1.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 40, 0, 140);
    cairo_pattern_add_color_stop_rgb(g, 0, hullWood.r * 0.7, hullWood.g * 0.7, hullWood.b * 0.7);
    cairo_pattern_add_color_stop_rgb(g, 1, hullWood.r * 1.2, hullWood.g * 1.2, hullWood.b * 1.2);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Nine plank lines start at y 50 to 138 and end 10 higher at the bow side. They run across the
    // whole picture and rely on the clip to end at the hull.
    for (double y = 50; y < 140; y += 11) {
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, 100, y - 6, 200, y - 4, hullW, y + 10);
    }
    setColor(cr, palette::woodDark, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 104);
    cairo_curve_to(cr, 80, 70, 180, 70, 262, 100);
    setColor(cr, palette::gold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Below the waterline the planks are wet and darker.
    cairo_rectangle(cr, 0, 0, hullW, 56);
    setColor(cr, Rgb{0.1, 0.2, 0.3}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // The portholes come after the restore, so the clip no longer applies to them; they sit at
        // x 110, 142, 174 and 206.
        ellipsePath(cr, 110 + i * 32, 68, 6, 6);
        fillInked(cr, palette::ink.lighter(0.2), 1.5);
    }
    ellipsePath(cr, 34, 118, 8, 10);
    fillInked(cr, palette::gold.lighter(0.3), 2);
    // The foam line is painted last so that it covers the join between hull and water.
    cairo_move_to(cr, 60, 57);
    cairo_curve_to(cr, 120, 52, 200, 52, 246, 60);
    setColor(cr, palette::foam, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawCloud(cairo_t* cr) {
    // The storm mass sits behind the sails; a spray wreath marks the waterline (y 384).
    const Rgb storm{0.42, 0.45, 0.6};
    for (int i = 0; i < 9; ++i) {
        // The angles run over the upper half of an ellipse, since y points down here: i = 4 gives
        // the top, (256, 100). Neighbouring glows overlap and build up into a darker mass.
        double a = M_PI * (1.05 + 0.9 * i / 8.0), x = 256 + std::cos(a) * 170, y = 210 + std::sin(a) * 110;
        glow(cr, x, y + 10, 95, storm.darker(0.3), 0.35);
    }
    // A wobble of 0.45 lets the radii vary from 0.775 to 1.225 of their nominal size, which makes
    // the outline ragged.
    blobPath(cr, 256, 170, 210, 110, 0.45, 77);
    setColor(cr, storm, 0.92);
    cairo_fill_preserve(cr);
    setColor(cr, palette::ink, 0.55);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        blobPath(cr, 150 + i * 45, 120 + 30 * hashUnit(i, 3), 45, 30, 0.4, 80 + i);
        setColor(cr, storm.lighter(0.25), 0.8);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 330, 200);
    cairo_line_to(cr, 310, 250);
    cairo_line_to(cr, 326, 248);
    cairo_line_to(cr, 300, 300);
    cairo_line_to(cr, 344, 236);
    cairo_line_to(cr, 328, 238);
    cairo_close_path(cr);
    fillInked(cr, palette::gold.lighter(0.3), 2.5);
    for (int i = 0; i < 14; ++i) {
        // The jitter stays below 10, so neighbouring puffs are between 20 and 40 apart and the row
        // never looks evenly spaced. The sine moves them up to 14 above or below y 380.
        double x = 60 + i * 30 + 10 * hashUnit(i, 5), y = 380 + 14 * std::sin(i * 1.3);
        blobPath(cr, x, y, 22, 13, 0.5, 100 + i);
        setColor(cr, palette::foam, 0.75);
        cairo_fill(cr);
    }
}

}  // namespace

void drawPirates(const std::string& root) {
    Canvas hull(hullW, hullH);
    cairo_t* cr = hull.context();
    cairo_save(cr);
    // Only the hull uses the y-up frame. The cloud is drawn on its own canvas without this call,
    // so coordinates cannot be moved between the two functions unchanged.
    useCharacterFrame(cr, hullH, 0, 0);
    drawHull(cr);
    cairo_restore(cr);
    hull.save(root + "/pirate/galion.png");

    Canvas cloud(512, 512);
    drawCloud(cloud.context());
    cloud.save(root + "/pirate/cloud.png");
}

}  // namespace art
