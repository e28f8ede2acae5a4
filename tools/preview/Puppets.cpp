/*
 * Assembles figures and whole screens from cells of picture strips and paints them with cairo.
 * figures() and screens() supply tables of layers, drawPuppets() lays each table entry out in its
 * own clipped area, and drawLayer() cuts one cell from its strip and puts it in place. Coordinates
 * in the tables run y up while cairo runs y down, so drawPuppets() flips the axis for a whole
 * figure and drawLayer() flips it back for each bitmap. Strips are loaded through image(), which
 * keeps them for later layers.
 */
#include "Puppets.h"

#include <map>
#include <string>
#include <vector>

namespace preview {
namespace {

// One cell of a strip and its place in a figure. The path is a bare pointer, so it has to outlive
// the table; the tables here use string literals.
struct Layer {
    const char* path;
    // Cells count from 0, left to right and then down the rows of the strip.
    int cellW, cellH, cell;
    double x, y;        // where the picture stands, in the figure's frame (y up)
    // Measured from the cell's bottom-left corner, y up; this point lands on (x, y). With 0, 0 the
    // corner itself is placed: the idle ear legs, 50 x 30 at (-28, -55), cover x from -28 to 22
    // and y from -55 to -25.
    double refX, refY;  // the picture's reference point
    // Applied around the reference point, which stays put: the galleon, 312 wide with refX 156 and
    // scale 1.3, reaches 202.8 to either side.
    double scale;
    // Flips the picture inside its own cell, so refX counts from the left edge of the flipped
    // result.
    bool mirror;
};

struct Figure {
    const char* title;
    // originX shifts the figure in sheet pixels, but originY is in figure units and gets
    // multiplied by zoom. Whole screens use only zoom.
    double originX, originY, zoom;
    std::vector<Layer> layers;  // in drawing order
};

// Loads each strip once and keeps the surface until the program ends; the cache owns it, so
// callers must not destroy it. Paths resolve against the working directory. A failed load is
// cached too: cairo then returns an error surface instead of null, and its width reads as 0.
cairo_surface_t* image(const std::string& path) {
    static std::map<std::string, cairo_surface_t*> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    return cache[path] = cairo_image_surface_create_from_png(("res/img/" + path).c_str());
}

void drawLayer(cairo_t* cr, const Layer& l) {
    cairo_surface_t* img = image(l.path);
    // Whole cells per row. A strip that failed to load gives 0 and the layer is skipped, which
    // also keeps the divisions below from dividing by zero.
    int columns = cairo_image_surface_get_width(img) / l.cellW;
    if (columns <= 0) return;
    // In a strip 500 wide with cells of 100 there are 5 columns, so cell 12 starts at 200, 200.
    double sx = (l.cell % columns) * l.cellW, sy = (l.cell / columns) * l.cellH;
    cairo_save(cr);
    // Cairo applies the latest transform to the drawing first, so these calls read backwards: the
    // reference point moves to the origin, the result is scaled, and then it moves to (x, y).
    cairo_translate(cr, l.x, l.y);
    cairo_scale(cr, l.scale, l.scale);
    cairo_translate(cr, -l.refX, -l.refY);
    // Back to y-down for the bitmap: its bottom-left corner is the origin here.
    cairo_translate(cr, 0, l.cellH);
    cairo_scale(cr, 1, -1);
    if (l.mirror) {
        // Together these map a bitmap column c to cellW - c, which keeps the flipped cell on the
        // same area.
        cairo_translate(cr, l.cellW, 0);
        cairo_scale(cr, -1, 1);
    }
    // The clip keeps neighbouring cells of the strip out, since paint would otherwise draw the
    // whole surface.
    cairo_rectangle(cr, 0, 0, l.cellW, l.cellH);
    cairo_clip(cr);
    // The source is fixed in the coordinates current at this call, so it has to follow the
    // transforms. The negative offset brings the wanted cell to 0, 0.
    cairo_set_source_surface(cr, img, -sx, -sy);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Layers are listed back to front, and overlapping parts depend on that order. Each essence in the
// upper row, for instance, is three cells stacked on one point, with 12 underneath and 13 on top.
std::vector<Figure> figures() {
    const char* body = "ear/ear_body.png";
    return {
        {"mouth, front, singing", 0, 32, 2.6,
         {{"mouth/mouth_legs_idle_face.png", 48, 19, 3, 0, 0, 24, 29, 1, false},
          {"mouth/mouth_right_arm.png", 30, 30, 10, -35, 5, 18, 30, 1, false},
          {"mouth/mouth_body_02.png", 80, 85, 4, 0, 0, 40, 42.5, 1, false},
          {"mouth/mouth_left_arm.png", 78, 78, 20, 36, 3, 48, 50, 1, false}}},
        {"mouth, three-quarter, loud", 0, 32, 2.6,
         {{"mouth/mouth_legs_idle_34.png", 25, 19, 3, 0, 0, 9, 29, 1, true},
          {"mouth/mouth_right_arm.png", 30, 30, 10, -20, 5, 18, 30, 1, false},
          {"mouth/mouth_body_01.png", 80, 85, 5, 5, 0, 40, 42.5, 1, false},
          {"mouth/mouth_left_arm.png", 78, 78, 20, 40, 5, 48, 50, 1, false}}},
        {"ear, idle", 0, 58, 2.4,
         {{"ear/ear_idle_legs.png", 50, 30, 5, -28, -55, 0, 0, 1, false},
          {body, 50, 80, 2, 0, 0, 25, 40, 1, false},
          {"ear/ear_idle_arms.png", 77, 54, 5, -42, -30, 0, 0, 1, false}}},
        {"ear, hop left", 0, 58, 2.4,
         {{"ear/ear_run_back.png", 71, 71, 5, -40, -52, 0, 0, 1, false},
          {body, 50, 80, 12, 0, 0, 25, 40, 1, false},
          {"ear/ear_run_front.png", 80, 64, 5, -40, -52, 0, 0, 1, false}}},
        {"ear, jump", 0, 68, 2.2,
         {{"ear/ear_jump_arms.png", 131, 80, 5, -66, -10, 0, 0, 1, false},
          {"ear/ear_jump_legs.png", 66, 39, 5, -38, -65, 0, 0, 1, false},
          {body, 50, 80, 3, 0, 0, 25, 40, 1, false}}},
        {"ear, catch left", 0, 58, 2.4,
         {{body, 50, 80, 12, 0, 0, 25, 40, 1, false},
          {"ear/ear_catch_right.png", 61, 63, 6, -45, -55, 0, 0, 1, false},
          {"ear/ear_catch_left.png", 39, 63, 6, -38, -55, 0, 0, 1, false}}},
        {"galleon with crew", 0, 100, 0.72,
         {{"pirate/cloud.png", 512, 512, 0, 0, 0, 280, 128, 1, false},
          {"pirate/galion.png", 312, 300, 0, 0, 0, 156, 56, 1.3, false},
          {"pirate/pirate1.png", 122, 122, 10, 20, 47, 0, 0, 1, false},
          {"pirate/pirate2_01.png", 107, 107, 10, -150, 35, 0, 0, 1, false},
          {"pirate/pirate3_01.png", 93, 93, 10, -77, 200, 0, 0, 1, false},
          {"pirate/pirate4.png", 96, 96, 10, -20, 28, 0, 0, 1, false}}},
        {"essences: air, earth, water; burst", 0, 100, 1.0,
         {{"essences/essences.png", 100, 100, 12, -95, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 1, -95, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 13, -95, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 12, 0, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 5, 0, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 13, 0, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 12, 95, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 8, 95, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 13, 95, 40, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 17, -95, -70, 50, 50, 0.8, false},
          {"essences/essences.png", 100, 100, 9, -95, -70, 50, 50, 0.8, false},
          {"essences/essences.png", 100, 100, 19, 0, -70, 50, 50, 0.8, false},
          {"essences/essences.png", 100, 100, 9, 0, -70, 50, 50, 0.8, false},
          {"essences/essences.png", 100, 100, 21, 95, -70, 50, 50, 0.8, false},
          {"essences/essences.png", 100, 100, 9, 95, -70, 50, 50, 0.8, false}}},
        {"surfing god", 0, 20, 1.5,
         {{"god/god_surf.png", 256, 166, 8, 0, -8, 128, 0, 1, false}}},
    };
}

// Whole screens (1024 x 768, y up from the bottom-left) with the pictures where the game
// places them: the menu, and a level's heads-up display over a backdrop.
std::vector<Figure> screens() {
    // The menu has to stay first, because drawPuppets() adds the sea to entry 0. Both entries use
    // zoom 0.5, which turns 1024 x 768 into the 512 x 384 area reserved there.
    return {
        {"menu screen", 0, 0, 0.5,
         {{"bg/island.png", 420, 480, 0, 700, -150, 0, 0, 1, false},
          {"bg/cloud01.png", 360, 200, 0, 50, 300, 0, 0, 0.8, false},
          {"bg/cloud02.png", 300, 170, 0, 550, 350, 0, 0, 0.8, false},
          {"bg/sun.png", 160, 160, 0, 870, 600, 0, 0, 1, false},
          {"menu_scroll.png", 800, 520, 0, 340, 460, 340, 240, 1, false},
          {"essences/essences.png", 100, 100, 12, 300, 505, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 9, 300, 505, 50, 50, 1, false},
          {"essences/essences.png", 100, 100, 13, 300, 505, 50, 50, 1, false},
          {"god/god_surf.png", 256, 166, 3, 512, 32, 128, 0, 1, false},
          {"mouth/mouth_legs_idle_34.png", 25, 19, 3, 880, 100, 9, 29, 1, true},
          {"mouth/mouth_right_arm.png", 30, 30, 10, 860, 105, 18, 30, 1, false},
          {"mouth/mouth_body_01.png", 80, 85, 3, 885, 100, 40, 42.5, 1, false},
          {"mouth/mouth_left_arm.png", 78, 78, 20, 920, 105, 48, 50, 1, false},
          {"ear/ear_idle_legs.png", 50, 30, 5, 922, 75, 0, 0, 1, false},
          {"ear/ear_body.png", 50, 80, 2, 950, 130, 25, 40, 1, false},
          {"ear/ear_idle_arms.png", 77, 54, 5, 908, 100, 0, 0, 1, false}}},
        {"level screen, text box shown", 0, 0, 0.5,
         {{"bg/reef.png", 2048, 768, 0, 0, 0, 0, 0, 1, false},
          {"hud/plaque_timer.png", 160, 84, 0, 6, 4, 0, 0, 1, false},
          {"hud/plaque_score.png", 232, 84, 0, 786, 4, 0, 0, 1, false},
          {"hud/combo_tray.png", 280, 110, 0, 395, 20, 0, 0, 1, false},
          {"micro.png", 256, 256, 0, 448, 490, 0, 0, 0.5, false},
          {"parchemin_next.png", 1000, 256, 0, 12, 512, 0, 0, 1, false},
          {"essences/essences.png", 100, 100, 12, 460, 78, 50, 50, 0.38, false},
          {"essences/essences.png", 100, 100, 4, 460, 78, 50, 50, 0.38, false},
          {"essences/essences.png", 100, 100, 13, 460, 78, 50, 50, 0.38, false},
          {"essences/essences.png", 100, 100, 12, 490, 87.5, 50, 50, 0.38, false},
          {"essences/essences.png", 100, 100, 1, 490, 87.5, 50, 50, 0.38, false},
          {"essences/essences.png", 100, 100, 13, 490, 87.5, 50, 50, 0.38, false},
          {"small_scroll.png", 512, 256, 0, 512, 384, 256, 128, 1, false}}},
    };
}

}  // namespace

// Lays the figures out in rows from (x, y), then puts the screens side by side below them. Titles
// use whatever font size the caller has set on cr.
double drawPuppets(cairo_t* cr, double x, double y, double width) {
    const double panelW = 300, panelH = 330;
    // Also the divisor for rows and columns below, so width must be at least 300. A width of 2460
    // gives 8 panels per row.
    int perRow = static_cast<int>(width / panelW);
    auto list = figures();
    for (size_t i = 0; i < list.size(); ++i) {
        const Figure& f = list[i];
        double px = x + (i % perRow) * panelW, py = y + (i / perRow) * panelH;
        cairo_set_source_rgb(cr, 0.5, 0.7, 0.85);
        // The top 16 pixels hold the title, and 10 pixels to the right and below separate the
        // panels.
        cairo_rectangle(cr, px, py + 16, panelW - 10, panelH - 26);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
        cairo_move_to(cr, px, py + 12);
        cairo_show_text(cr, f.title);
        cairo_save(cr);
        cairo_rectangle(cr, px, py + 16, panelW - 10, panelH - 26);
        cairo_clip(cr);
        // Figure frame: y up, origin placed in the panel, zoomed for detail.
        cairo_translate(cr, px + (panelW - 10) / 2 + f.originX, py + panelH - 14 - f.originY * f.zoom);
        // The negative y scale turns the frame y up. An originY of 32 at zoom 2.6 puts the origin
        // 83.2 pixels above a base line that lies 4 pixels inside the panel's lower edge.
        cairo_scale(cr, f.zoom, -f.zoom);
        for (const Layer& l : f.layers) drawLayer(cr, l);
        cairo_restore(cr);
    }
    // Rounds the row count up: 9 figures at 8 per row make (9 + 7) / 8 = 2 rows, or 660 pixels.
    double used = ((list.size() + perRow - 1) / perRow) * panelH;
    // The screens, at half size, with the menu's sea drawn as a band at its level (40).
    auto mocks = screens();
    for (size_t i = 0; i < mocks.size(); ++i) {
        const Figure& f = mocks[i];
        // Each screen is 512 wide, which leaves a gap of 18.
        double px = x + i * 530, py = y + used;
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
        cairo_move_to(cr, px, py + 12);
        cairo_show_text(cr, f.title);
        cairo_save(cr);
        cairo_rectangle(cr, px, py + 16, 512, 384);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.5, 0.7, 0.85);
        cairo_paint(cr);
        // Moves the origin to the bottom-left corner of the screen area, from where the scale
        // below makes y point up.
        cairo_translate(cr, px, py + 16 + 384);
        cairo_scale(cr, f.zoom, -f.zoom);
        for (const Layer& l : f.layers) drawLayer(cr, l);
        // Drawn after the layers, so the band covers whatever reaches below y = 40 and lets a
        // little show through.
        if (i == 0) {
            cairo_rectangle(cr, 0, 0, 1024, 40);
            cairo_set_source_rgba(cr, 0.15, 0.55, 0.7, 0.9);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // 16 for the title, 384 for the screen and 10 of margin.
    return used + 410;
}

}  // namespace preview
