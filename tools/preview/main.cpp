// Contact sheet of the generated resources: every picture on a checkerboard (so the
// transparent parts show) with its cell grid, and every sound's length and levels.
#include <cairo.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Puppets.h"
#include "sound/Loudness.h"

namespace {

// One catalogue entry. The path is opened exactly as written, without the resource folder in
// front; cells appears only in the label.
struct Picture {
    std::string path;
    int cellW, cellH, cells;
};

// Reads whitespace-separated records of path, cell width, cell height and cell count, so a path
// cannot contain spaces. Reading stops at the first record that does not parse, and a missing file
// gives an empty list.
std::vector<Picture> readCatalogue(const std::string& path) {
    std::vector<Picture> list;
    std::ifstream in(path);
    Picture p;
    while (in >> p.path >> p.cellW >> p.cellH >> p.cells) list.push_back(p);
    return list;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const double s = 8;
    for (double j = 0; j < h; j += s)
        for (double i = 0; i < w; i += s) {
            bool dark = (static_cast<int>(i / s) + static_cast<int>(j / s)) % 2;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
            // Squares at the right and lower edges are trimmed to the area: at a width of 20 the
            // third one starts at 16 and is 4 wide.
            cairo_rectangle(cr, x + i, y + j, std::min(s, w - i), std::min(s, h - j));
            cairo_fill(cr);
        }
}

// Draws one picture scaled to fit a tile; returns the height used.
double drawTile(cairo_t* cr, const Picture& p, double x, double y, double tileW) {
    cairo_surface_t* img = cairo_image_surface_create_from_png(p.path.c_str());
    int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    // Cairo reports a failed load through the surface's status, not a null pointer. Returning 0
    // leaves the column where it was, and the width test protects the division below.
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS || w == 0) {
        std::printf("preview: cannot read %s\n", p.path.c_str());
        cairo_surface_destroy(img);
        return 0;
    }
    // Shrinks wide pictures but never enlarges small ones: 2048 x 768 in a 600 tile becomes 600 x
    // 225.
    double scale = std::min(1.0, tileW / w), dw = w * scale, dh = h * scale;
    checkerboard(cr, x, y + 16, dw, dh);
    cairo_save(cr);
    cairo_translate(cr, x, y + 16);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.6);
    cairo_set_line_width(cr, 1);
    // The grid is drawn after the picture's scaling is undone, so its lines stay one pixel wide at
    // any scale. Cell sizes are the loop steps and must be above zero.
    for (int cx = 0; cx <= w; cx += p.cellW) {
        cairo_move_to(cr, x + cx * scale + 0.5, y + 16);
        cairo_line_to(cr, x + cx * scale + 0.5, y + 16 + dh);
    }
    for (int cy = 0; cy <= h; cy += p.cellH) {
        cairo_move_to(cr, x, y + 16 + cy * scale + 0.5);
        cairo_line_to(cr, x + dw, y + 16 + cy * scale + 0.5);
    }
    cairo_stroke(cr);
    char label[512];
    std::snprintf(label, sizeof label, "%s  %dx%d  cells %dx%d x%d", p.path.c_str(), w, h, p.cellW, p.cellH,
                  p.cells);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, x, y + 12);
    cairo_show_text(cr, label);
    cairo_surface_destroy(img);
    // 16 for the label above the picture and 8 of space below it.
    return dh + 24;
}

// Draws on a sheet of fixed height and then crops it to the part used. The puppets come first
// across the full width, and the pictures fill four columns under them.
void contactSheet(const std::vector<Picture>& pictures, const std::string& out) {
    const double tileW = 600, columns = 4, width = tileW * columns + 20 * (columns + 1);
    const double height = 6000;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_font_size(cr, 11);
    double top = 20 + preview::drawPuppets(cr, 20, 20, width - 40);
    std::vector<double> columnY(columns, top);
    for (const Picture& p : pictures) {
        // The next picture goes to the shortest column, the leftmost one on a tie, which keeps the
        // columns about level.
        int c = static_cast<int>(std::min_element(columnY.begin(), columnY.end()) - columnY.begin());
        columnY[c] += drawTile(cr, p, 20 + c * (tileW + 20), columnY[c], tileW);
    }
    double used = *std::max_element(columnY.begin(), columnY.end());
    // Limited to the sheet's height, so anything drawn beyond 6000 pixels is not in the output.
    cairo_surface_t* cropped = cairo_surface_create_for_rectangle(s, 0, 0, width, std::min(used, height));
    cairo_surface_write_to_png(cropped, out.c_str());
    cairo_surface_destroy(cropped);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    std::printf("contact sheet: %s\n", out.c_str());
}

// Prints one row per .wav file found at any depth below the folder.
void soundLevels(const std::string& folder) {
    std::vector<std::string> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.path().extension() == ".wav") files.push_back(e.path().string());
    // Directory iteration has no fixed order; sorting makes listings comparable between runs.
    std::sort(files.begin(), files.end());
    // "loud dB" is what the generator masters each kind of sound to (tools/sound/Synth.h).
    std::printf("%-44s %8s %8s %8s %8s %9s\n", "sound", "seconds", "peak dB", "RMS dB", "loud dB", "wrap jump");
    for (const std::string& f : files) {
        // libsndfile expects the format field to be zero when a file is opened for reading.
        SF_INFO info{};
        SNDFILE* sf = sf_open(f.c_str(), SFM_READ, &info);
        if (!sf) {
            std::printf("%-44s unreadable\n", f.c_str());
            continue;
        }
        // Samples are interleaved, so a frame takes one slot per channel. Peak and RMS below pool
        // all the channels.
        std::vector<float> x(static_cast<size_t>(info.frames) * info.channels);
        sf_readf_float(sf, x.data(), info.frames);
        sf_close(sf);
        double peak = 0, sum = 0;
        for (float v : x) {
            peak = std::max(peak, std::fabs(double(v)));
            sum += double(v) * v;
        }
        // The floor of 1 turns an empty file into 0 instead of 0 / 0.
        double rms = std::sqrt(sum / std::max<size_t>(1, x.size()));
        // The step from the last sample back to the first: what a loop plays at its seam.
        double wrap = x.empty() ? 0 : std::fabs(x.front() - x[x.size() - info.channels]);
        const double loud = snd::loudestDb(x.data(), static_cast<size_t>(info.frames), info.channels, info.samplerate);
        // Full scale 1.0 reads as 0 dB and 0.5 as about -6. The floor of 1e-9 makes silence print
        // -180 rather than minus infinity.
        std::printf("%-44s %8.2f %8.1f %8.1f %8.1f %9.4f\n", f.c_str(), double(info.frames) / info.samplerate,
                    20 * std::log10(std::max(peak, 1e-9)), 20 * std::log10(std::max(rms, 1e-9)), loud, wrap);
    }
}

}  // namespace

// Only a wrong argument count gives a non-zero exit code; unreadable pictures and sounds are just
// reported.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: %s RES_FOLDER OUTPUT_PNG\n", argv[0]);
        return 1;
    }
    const std::string res = argv[1];
    auto pictures = readCatalogue(res + "/img/cells.txt");
    if (pictures.empty()) std::printf("preview: no pictures listed in %s/img/cells.txt\n", res.c_str());
    contactSheet(pictures, argv[2]);
    if (std::filesystem::exists(res + "/snd")) soundLevels(res + "/snd");
    return 0;
}
