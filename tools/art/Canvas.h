#pragma once
// A drawing surface for one generated image, and the grid of cells that animated
// pictures cut out of it.
#include <cairo.h>
#include <functional>
#include <string>

namespace art {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return cr; }
    int width() const { return w; }
    int height() const { return h; }
    // Writes the image as an RGBA PNG and records it in the catalogue.
    void save(const std::string& path, int cellWidth = 0, int cellHeight = 0, int cells = 1) const;

private:
    int w, h;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// A strip of equal cells laid out row by row from the top-left, the order the game reads them.
class Sheet {
public:
    Sheet(int cellWidth, int cellHeight, int cells, int columns);
    // Calls draw once per cell with the context translated and clipped to that cell.
    void drawCells(const std::function<void(cairo_t*, int cell)>& draw);
    void save(const std::string& path) const;

private:
    int cellW, cellH, count, cols;
    Canvas canvas;
};

// Puts the origin at `origin` of a cell (measured from its bottom-left corner) with y
// growing upwards, the game's own orientation, so parts can be drawn in character space.
void useCharacterFrame(cairo_t* cr, int cellHeight, double originX, double originY);

// Every image written so far, one line each: path, cell width, cell height, cells.
void writeCatalogue(const std::string& path);

}  // namespace art
