// Parchments and scrolls: the text box's page (with and without the more-pages mark), the
// small scroll, the menu scroll and the credits written on the menu's parchment.
#include <cairo-ft.h>
#include <cmath>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "art/Canvas.h"
#include "art/Families.h"
#include "art/Ink.h"

namespace art {
namespace {

// A sheet of paper with a slightly ragged edge and a warm vignette.
void paper(cairo_t* cr, double x, double y, double w, double h, int seed) {
    const int steps = 28;
    std::vector<double> pts;
    auto edge = [&](double px, double py, int i) {
        pts.push_back(px + 2.5 * (hashUnit(seed, i, 1) - 0.5));
        pts.push_back(py + 2.5 * (hashUnit(seed, i, 2) - 0.5));
    };
    int k = 0;
    for (int i = 0; i < steps; ++i) edge(x + w * i / steps, y, k++);
    for (int i = 0; i < steps / 4; ++i) edge(x + w, y + h * i / (steps / 4), k++);
    for (int i = steps; i > 0; --i) edge(x + w * i / steps, y + h, k++);
    for (int i = steps / 4; i > 0; --i) edge(x, y + h * i / (steps / 4), k++);
    smoothClosedPath(cr, pts.data(), static_cast<int>(pts.size() / 2));
    cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, y + h / 2, std::min(w, h) * 0.2, x + w / 2,
                                                     y + h / 2, std::max(w, h) * 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::paper.r, palette::paper.g, palette::paper.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::paperEdge.r, palette::paperEdge.g, palette::paperEdge.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, palette::ink.mix(palette::paperEdge, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A rolled end of a scroll, horizontal, centred on (x, y).
void roll(cairo_t* cr, double x, double y, double length, double radius) {
    cairo_rectangle(cr, x - length / 2, y - radius, length, radius * 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - radius, 0, y + radius);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::paper.r, palette::paper.g, palette::paper.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::paperEdge.r * 0.85, palette::paperEdge.g * 0.85,
                                     palette::paperEdge.b * 0.85);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, palette::ink.mix(palette::paperEdge, 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        ellipsePath(cr, x + side * length / 2, y, radius * 0.55, radius);
        fillInked(cr, palette::paperEdge, 2.5);
        ellipsePath(cr, x + side * (length / 2 + radius * 0.5), y, radius * 0.45, radius * 0.45);
        fillInked(cr, palette::woodDark, 2);
    }
}

void arrowMark(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x, y - 9);
    cairo_line_to(cr, x + 26, y - 9);
    cairo_line_to(cr, x + 26, y - 20);
    cairo_line_to(cr, x + 48, y);
    cairo_line_to(cr, x + 26, y + 20);
    cairo_line_to(cr, x + 26, y + 9);
    cairo_line_to(cr, x, y + 9);
    cairo_close_path(cr);
    fillInked(cr, palette::red, 3);
}

void textBoxParchment(const std::string& path, bool arrow) {
    // 256 high: the page text hangs from 35 below the top, the instruction from 145 below.
    Canvas c(1000, 256);
    paper(c.context(), 6, 8, 988, 186, 3);
    if (arrow) arrowMark(c.context(), 925, 168);
    c.save(path);
}

cairo_font_face_t* openFont(FT_Library lib, const std::string& path, FT_Face& face) {
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        std::printf("artgen: cannot open font %s\n", path.c_str());
        return nullptr;
    }
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

void line(cairo_t* cr, cairo_font_face_t* font, double size, double cx, double y, const char* text, const Rgb& c) {
    if (!font) return;
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, y);
    setColor(cr, c);
    cairo_show_text(cr, text);
}

void credits(const std::string& path, const std::string& fontRoot) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face displayFace = nullptr, handFace = nullptr;
    cairo_font_face_t* display = openFont(lib, fontRoot + "/4990810_.TTF", displayFace);
    cairo_font_face_t* hand = openFont(lib, fontRoot + "/BUDHAND2.TTF", handFace);
    {
        Canvas c(520, 560);
        cairo_t* cr = c.context();
        const Rgb blue{0.105, 0.274, 0.482};
        const double cx = 265;
        // The game's title stays drawn over every page, across the top of the scroll: it is
        // this page's heading, so the rows start below it.
        const char* rows[][2] = {{"Programmation", "Les Studios des Marées"},
                                 {"Dessins et sons", "Fabriqués par nos outils"},
                                 {"Polices", "Leckerli One, Comic Neue"},
                                 {"Voix des vagues", "Toi, en chantant !"}};
        double y = 200;
        for (auto& row : rows) {
            line(cr, display, 22, cx, y, row[0], palette::red.darker(0.2));
            line(cr, hand, 22, cx, y + 28, row[1], blue);
            y += 64;
        }
        line(cr, hand, 20, cx, 472, "Appuie sur une touche pour revenir", blue.lighter(0.3));
        c.save(path);
    }
    for (auto* f : {display, hand})
        if (f) cairo_font_face_destroy(f);
    for (auto face : {displayFace, handFace})
        if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

}  // namespace

void drawScrolls(const std::string& root, const std::string& fontRoot) {
    textBoxParchment(root + "/parchemin.png", false);
    textBoxParchment(root + "/parchemin_next.png", true);
    {
        Canvas c(512, 256);  // reference (256, 128): the centre
        paper(c.context(), 40, 34, 432, 188, 5);
        roll(c.context(), 256, 34, 440, 18);
        roll(c.context(), 256, 222, 440, 18);
        c.save(root + "/small_scroll.png");
    }
    {
        // Reference (340, 240) is where the first menu line starts: the parchment spans
        // from a little left of the cursor to the right of the longest line.
        Canvas c(800, 520);
        paper(c.context(), 250, 40, 530, 440, 9);
        roll(c.context(), 515, 38, 530, 22);
        roll(c.context(), 515, 482, 530, 22);
        c.save(root + "/menu_scroll.png");
    }
    credits(root + "/credits.png", fontRoot);
}

}  // namespace art
