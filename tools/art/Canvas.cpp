/*
 * Draws pictures on Cairo image surfaces, saves them as PNG files and lists the ones written.
 * Sheet lays its cells out on one Canvas, and both save through Canvas::save, which converts the
 * pixels and then adds an entry to a shared list. That list is guarded by a mutex, so pictures may
 * be saved from several threads. The catalogue has to be written after the last save, as it holds
 * only what was listed by then.
 */
#include "art/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace art {
namespace {

struct Entry {
    std::string path;
    int cellW, cellH, cells;
};

// Hold this around every use of catalogue(), which hands out the shared vector without locking.
std::mutex catalogueLock;
std::vector<Entry>& catalogue() {
    static std::vector<Entry> entries;
    return entries;
}

// Always RGBA, also for an opaque picture: the game uploads every image as 4 bytes a pixel.
bool writeRgbaPng(const std::string& path, cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, which may exceed 4 * w. Cairo stores each pixel as a native
        // 32-bit word, so the shifts below work in either byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            unsigned char* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Cairo keeps colours premultiplied by alpha; PNG wants them straight.
            o[0] = a ? static_cast<unsigned char>((r * 255 + a / 2) / a) : 0;
            // Adding a / 2 rounds to nearest: g = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            // Alpha 0 is caught first, as it would divide by zero.
            o[1] = a ? static_cast<unsigned char>((g * 255 + a / 2) / a) : 0;
            o[2] = a ? static_cast<unsigned char>((b * 255 + a / 2) / a) : 0;
            o[3] = static_cast<unsigned char>(a);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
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

// A cell size of 0 stands for the whole image. A picture that fails to write is reported and left
// out of the catalogue.
void Canvas::save(const std::string& path, int cellWidth, int cellHeight, int cells) const {
    cairo_surface_flush(surface);
    if (!writeRgbaPng(path, surface)) {
        std::printf("artgen: cannot write %s\n", path.c_str());
        return;
    }
    std::lock_guard<std::mutex> guard(catalogueLock);
    catalogue().push_back({path, cellWidth ? cellWidth : w, cellHeight ? cellHeight : h, cells});
}

// Rows are rounded up: 61 cells in 8 columns need (61 + 7) / 8 = 8 rows. `columns` must not be 0.
Sheet::Sheet(int cellWidth, int cellHeight, int cells, int columns)
    : cellW(cellWidth), cellH(cellHeight), count(cells), cols(columns),
      canvas(cellWidth * columns, cellHeight * ((cells + columns - 1) / columns)) {}

void Sheet::drawCells(const std::function<void(cairo_t*, int)>& draw) {
    cairo_t* cr = canvas.context();
    for (int i = 0; i < count; ++i) {
        cairo_save(cr);
        // In 8 columns, cell 10 lands in column 2 of row 1. The save and restore around each cell
        // undo its shift and clip, which would otherwise pile up.
        cairo_translate(cr, (i % cols) * cellW, (i / cols) * cellH);
        cairo_rectangle(cr, 0, 0, cellW, cellH);
        cairo_clip(cr);
        draw(cr, i);
        cairo_restore(cr);
    }
}

void Sheet::save(const std::string& path) const { canvas.save(path, cellW, cellH, count); }

void useCharacterFrame(cairo_t* cr, int cellHeight, double originX, double originY) {
    // The shift must precede the flip, or it would be mirrored too. With a cell height of 100 and
    // originY 20, a point at height 30 lands on y = 50.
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
