// Level backdrops: 2048 x 768, tiling left to right, horizon 260 pixels above the bottom.
// Each sky's top colour is the one the level's sky colour should repeat above it.
#include <cmath>
#include <functional>

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

// Cairo's y grows downwards, so the horizon lies at y = 768 - 260 = 508 and a height above it is
// subtracted.
constexpr int W = 2048, H = 768;
constexpr double horizon = H - 260;

// `far` fills the distant land and `farDark` outlines it; `water` is the middle tone from which
// the sea gradient and the glints are derived.
struct Mood {
    Rgb skyTop, skyLow, far, farDark, water, cloud;
    double cloudAlpha;
};

// Draws at x, and again one tile to each side, so shapes crossing an edge wrap round.
void wrapped(const std::function<void(double)>& draw) {
    // `draw` runs three times and must differ only by dx. Random values are therefore picked
    // before the call, or the part cut off at one edge would not match the part entering at the
    // other.
    for (double dx : {-double(W), 0.0, double(W)}) draw(dx);
}

// Paints the whole canvas, so it has to run before anything else. The source set on the context
// holds its own reference to each gradient, which is why ours can be dropped right after the fill.
void sky(cairo_t* cr, const Mood& m) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, horizon);
    cairo_pattern_add_color_stop_rgb(g, 0, m.skyTop.r, m.skyTop.g, m.skyTop.b);
    cairo_pattern_add_color_stop_rgb(g, 1, m.skyLow.r, m.skyLow.g, m.skyLow.b);
    cairo_set_source(cr, g);
    // The sky runs 2 pixels past the horizon so no gap can open there; the water painted next
    // covers the surplus.
    cairo_rectangle(cr, 0, 0, W, horizon + 2);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    g = cairo_pattern_create_linear(0, horizon, 0, H);
    cairo_pattern_add_color_stop_rgb(g, 0, m.water.lighter(0.2).r, m.water.lighter(0.2).g, m.water.lighter(0.2).b);
    cairo_pattern_add_color_stop_rgb(g, 1, m.water.darker(0.3).r, m.water.darker(0.3).g, m.water.darker(0.3).b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, horizon, W, H - horizon);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void clouds(cairo_t* cr, const Mood& m, int count, double top, double bottom, int seed) {
    for (int i = 0; i < count; ++i) {
        // Each cloud gets its own slot of W / count, which keeps them from bunching up: with 7
        // clouds a slot is about 293 wide, and a hash of 0.5 puts cloud 0 at x = 146.
        double x = W * (i + hashUnit(seed, i)) / count, y = top + (bottom - top) * hashUnit(seed, i, 1);
        double s = 0.7 + 0.6 * hashUnit(seed, i, 2);
        wrapped([&](double dx) {
            for (int k = 0; k < 5; ++k) {
                // Five puffs form an arch: at s = 1 they sit at -76 to 76 around x, the outer ones
                // lifted by 22 sin(0.1 pi) = 6.8 and the middle one by 22.
                double px = x + dx + (k - 2) * 38 * s, py = y - std::sin(M_PI * (k + 0.5) / 5) * 22 * s;
                ellipsePath(cr, px, py, 46 * s, 30 * s);
                // Each puff is filled on its own, so overlaps grow denser: two layers at alpha 0.9
                // cover 0.99.
                setColor(cr, m.cloud, m.cloudAlpha);
                cairo_fill(cr);
            }
        });
    }
}

// Rolling far hills or rocks along the horizon; `jag` sharpens them into crags.
void farLand(cairo_t* cr, const Mood& m, int count, double height, double jag, int seed) {
    for (int i = 0; i < count; ++i) {
        double x = W * (i + 0.3 * hashUnit(seed, i)) / count, w = 160 + 220 * hashUnit(seed, i, 1);
        double h = height * (0.5 + 0.5 * hashUnit(seed, i, 2));
        wrapped([&](double dx) {
            double x0 = x + dx;
            cairo_move_to(cr, x0 - w / 2, horizon + 2);
            // `jag` draws the two control points together and lifts the second: at 0 they lie at
            // -0.3 w and +0.1 w, both h high; at 1 at -0.1 w and 0, the second 1.3 h high. The
            // curve stays below them: with jag 0 and h = 110 it peaks near 0.75 * 110 - 0.5 = 82.
            cairo_curve_to(cr, x0 - w * (0.3 - jag * 0.2), horizon - h, x0 + w * (0.1 - jag * 0.1), horizon - h * (1 + jag * 0.3),
                           x0 + w / 2, horizon + 2);
            cairo_close_path(cr);
            setColor(cr, m.far);
            // Keeps the path for the outline; a plain fill would clear it and leave the stroke
            // nothing to draw.
            cairo_fill_preserve(cr);
            setColor(cr, m.farDark, 0.8);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        });
    }
}

void glints(cairo_t* cr, const Mood& m, int seed) {
    for (int i = 0; i < 90; ++i) {
        double x = W * hashUnit(seed, i), y = horizon + 12 + (H - horizon - 20) * hashUnit(seed, i, 1);
        double len = 10 + 30 * hashUnit(seed, i, 2);
        cairo_move_to(cr, x, y);
        // Glints are not wrapped: one that would cross the right edge stops there, so from x =
        // 2040 a length of 30 becomes 8.
        cairo_line_to(cr, std::min<double>(x + len, W), y);
        setColor(cr, m.water.lighter(0.6), 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// Drawn once, without wrapping, so x must keep clear of the tile's edges. The foot stands 30 above
// the horizon, on land that has to be painted first.
void lighthouse(cairo_t* cr, double x) {
    cairo_move_to(cr, x - 14, horizon - 30);
    cairo_line_to(cr, x - 9, horizon - 120);
    cairo_line_to(cr, x + 9, horizon - 120);
    cairo_line_to(cr, x + 14, horizon - 30);
    cairo_close_path(cr);
    fillInked(cr, palette::white, 2.5);
    for (double y : {horizon - 55, horizon - 90}) {
        cairo_rectangle(cr, x - 12, y, 24, 12);
        setColor(cr, palette::red);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x - 11, horizon - 138, 22, 18);
    fillInked(cr, palette::gold, 2.5);
    glow(cr, x, horizon - 130, 40, palette::gold.lighter(0.5), 0.6);
}

// Hull, masts and sails form one path filled once, so the 0.75 alpha does not darken where a mast
// crosses a sail. All outlines run the same way round, so under Cairo's default winding rule
// overlaps stay filled.
void shipSilhouette(cairo_t* cr, double x, const Rgb& c) {
    cairo_move_to(cr, x - 60, horizon - 18);
    cairo_line_to(cr, x + 60, horizon - 18);
    cairo_line_to(cr, x + 40, horizon);
    cairo_line_to(cr, x - 45, horizon);
    cairo_close_path(cr);
    for (double mx : {x - 18, x + 20}) {
        cairo_rectangle(cr, mx - 2, horizon - 110, 4, 92);
        cairo_rectangle(cr, mx - 28, horizon - 100, 56, 36);
        cairo_rectangle(cr, mx - 20, horizon - 58, 40, 30);
    }
    setColor(cr, c, 0.75);
    cairo_fill(cr);
}

// The outline zigzags down to its tip at y + 190 and back up. Started at y = 230, it ends at 420,
// still above the horizon at 508.
void lightning(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - 30, y + 90);
    cairo_line_to(cr, x - 8, y + 86);
    cairo_line_to(cr, x - 40, y + 190);
    cairo_line_to(cr, x + 12, y + 70);
    cairo_line_to(cr, x - 10, y + 74);
    cairo_line_to(cr, x + 18, y);
    cairo_close_path(cr);
    fillInked(cr, Rgb{1.0, 0.95, 0.6}, 3);
}

void rain(cairo_t* cr) {
    for (int i = 0; i < 600; ++i) {
        double x = W * hashUnit(91, i), y = H * hashUnit(92, i);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, std::max(0.0, x - 8), y + 26);
    }
    // All streaks share a single stroke, so crossings do not add up to brighter spots.
    setColor(cr, Rgb{0.8, 0.85, 0.95}, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Layers go from back to front: sky and water, then the scene's own shapes, then the glints over
// both. The fixed seed gives every backdrop the same glint layout.
void backdrop(const std::string& path, const Mood& m, const std::function<void(cairo_t*)>& extras) {
    Canvas c(W, H);
    sky(c.context(), m);
    extras(c.context());
    glints(c.context(), m, 7);
    c.save(path);
}

}  // namespace

void drawBackdrops(const std::string& root) {
    const std::string dir = root + "/bg/";
    Mood calm{{0.5, 0.7, 0.85}, {0.8, 0.9, 0.95}, {0.45, 0.7, 0.5}, {0.3, 0.5, 0.4}, {0.2, 0.6, 0.75}, {1, 1, 1}, 0.9};
    backdrop(dir + "calm_bay.png", calm, [&](cairo_t* cr) {
        clouds(cr, calm, 7, 120, 380, 1);
        farLand(cr, calm, 4, 110, 0, 2);
        lighthouse(cr, 1500);
    });
    Mood reef{{0.35, 0.75, 0.9}, {0.75, 0.95, 0.95}, {0.95, 0.85, 0.6}, {0.75, 0.6, 0.4}, {0.1, 0.75, 0.75}, {1, 1, 1}, 0.85};
    backdrop(dir + "reef.png", reef, [&](cairo_t* cr) {
        clouds(cr, reef, 5, 100, 300, 3);
        // Sandy islets along the horizon, each with a palm or two.
        for (int i = 0; i < 6; ++i) {
            double x = W * (i + 0.5) / 6 + 60 * (hashUnit(5, i) - 0.5), w = 180 + 120 * hashUnit(6, i);
            cairo_move_to(cr, x - w / 2, horizon + 3);
            // The islet peaks at about 0.75 * 34 - 0.75 = 25 above the horizon, so palms rooted at
            // 24 and 22 stand on the sand.
            cairo_curve_to(cr, x - w / 3, horizon - 34, x + w / 3, horizon - 34, x + w / 2, horizon + 3);
            cairo_close_path(cr);
            fillInked(cr, reef.far, 3);
            palmTree(cr, x + 20, horizon - 24, x + 5, horizon - 90, 42);
            if (i % 2) palmTree(cr, x - 30, horizon - 22, x - 48, horizon - 70, 32);
        }
    });
    Mood pirate{{0.36, 0.3, 0.55}, {0.98, 0.62, 0.42}, {0.3, 0.22, 0.35}, {0.18, 0.12, 0.22}, {0.2, 0.3, 0.5},
                {0.98, 0.75, 0.7}, 0.7};
    backdrop(dir + "pirate_waters.png", pirate, [&](cairo_t* cr) {
        // The glow comes first so that clouds, land and ships stand out against it.
        glow(cr, 1024, horizon, 300, Rgb{1.0, 0.75, 0.4}, 0.6);
        clouds(cr, pirate, 6, 140, 360, 8);
        farLand(cr, pirate, 5, 150, 1, 9);
        shipSilhouette(cr, 600, pirate.farDark);
        shipSilhouette(cr, 1700, pirate.farDark);
    });
    Mood storm{{0.22, 0.25, 0.33}, {0.45, 0.5, 0.58}, {0.25, 0.3, 0.35}, {0.15, 0.18, 0.22}, {0.15, 0.28, 0.38},
               {0.35, 0.38, 0.46}, 0.95};
    backdrop(dir + "storm.png", storm, [&](cairo_t* cr) {
        clouds(cr, storm, 10, 60, 300, 10);
        farLand(cr, storm, 4, 90, 1, 11);
        lightning(cr, 700, 230);
        lightning(cr, 1650, 200);
        // Rain goes last here, in front of clouds, crags and lightning.
        rain(cr);
    });
}

}  // namespace art
