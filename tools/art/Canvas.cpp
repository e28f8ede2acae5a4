#include "art/Canvas.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace art {
namespace {

struct Entry {
    std::string path;
    int cellW, cellH, cells;
};

std::mutex catalogueLock;
std::vector<Entry>& catalogue() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : w(width), h(height),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr(cairo_create(surface)) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Canvas::save(const std::string& path, int cellWidth, int cellHeight, int cells) const {
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::printf("artgen: cannot write %s\n", path.c_str());
        return;
    }
    std::lock_guard<std::mutex> guard(catalogueLock);
    catalogue().push_back({path, cellWidth ? cellWidth : w, cellHeight ? cellHeight : h, cells});
}

Sheet::Sheet(int cellWidth, int cellHeight, int cells, int columns)
    : cellW(cellWidth), cellH(cellHeight), count(cells), cols(columns),
      canvas(cellWidth * columns, cellHeight * ((cells + columns - 1) / columns)) {}

void Sheet::drawCells(const std::function<void(cairo_t*, int)>& draw) {
    cairo_t* cr = canvas.context();
    for (int i = 0; i < count; ++i) {
        cairo_save(cr);
        cairo_translate(cr, (i % cols) * cellW, (i / cols) * cellH);
        cairo_rectangle(cr, 0, 0, cellW, cellH);
        cairo_clip(cr);
        draw(cr, i);
        cairo_restore(cr);
    }
}

void Sheet::save(const std::string& path) const { canvas.save(path, cellW, cellH, count); }

void useCharacterFrame(cairo_t* cr, int cellHeight, double originX, double originY) {
    cairo_translate(cr, originX, cellHeight - originY);
    cairo_scale(cr, 1, -1);
}

void writeCatalogue(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::printf("artgen: cannot write %s\n", path.c_str());
        return;
    }
    std::lock_guard<std::mutex> guard(catalogueLock);
    std::vector<Entry> sorted = catalogue();  // families finish in any order; the file must not vary
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    for (const Entry& e : sorted)
        std::fprintf(f, "%s %d %d %d\n", e.path.c_str(), e.cellW, e.cellH, e.cells);
    std::fclose(f);
}

}  // namespace art
