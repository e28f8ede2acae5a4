#include "engine/graphics/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/core/DecodedBudget.h"
#include "engine/core/GameManager.h"

namespace {

const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

long long bigEndian(const unsigned char* b)
{
    return (static_cast<long long>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

// What the decoder reads through: the file, a stop when the game is asked to quit, and one
// once the last row has had all the data it can need. A compressed stream may go on inflating
// far past the image (to gigabytes of nothing): the decoder would inflate it to its end.
struct Source {
    std::FILE* file = nullptr;
    bool stopped = false;
    bool complete = false;
    unsigned long long read = 0;
    // Bytes read when the last row started, and how many more it may take.
    long long lastRowFrom = -1;
    unsigned long long lastRowBytes = 0;
    char message[160] = "";
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (GameManager::isQuitRequested()) {
        source->stopped = true;
        png_error(png, "the game is quitting");
    }
    if (source->lastRowFrom >= 0 && source->read - static_cast<unsigned long long>(source->lastRowFrom) > source->lastRowBytes) {
        source->complete = true;
        png_error(png, "the image is complete");
    }
    if (std::fread(out, 1, count, source->file) != count)
        png_error(png, "the file ends before its image does");
    source->read += count;
}

void onError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Whatever the file holds, 8-bit R, G, B, A comes out.
void askForRgba(png_structp png, png_infop info)
{
    const int type = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
}

// The rows one by one, pass after pass; the last one may read its own data and the chunks
// around it (deflate adds at most 5 bytes a 16 KB block), and no more.
void readRows(png_structp png, int passes, png_uint_32 h, png_size_t rowBytes, png_bytep* rows, Source& source)
{
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) {
            if (pass == passes - 1 && y == h - 1) {
                source.lastRowFrom = static_cast<long long>(source.read);
                source.lastRowBytes = rowBytes + rowBytes / 1000 + 65536;
            }
            png_read_row(png, rows[y], nullptr);
        }
}

// libpng jumps back here on an error, and once the last row is done: nothing in this frame
// needs a destructor.
SDL_Surface* readImage(png_structp png, png_infop info, png_bytep* rows, SDL_Surface** image, Source& source)
{
    if (setjmp(png_jmpbuf(png)))
        return source.complete ? *image : nullptr;
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    askForRgba(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        png_error(png, "its pixels do not come out as RGBA");
    *image = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(w), static_cast<int>(h), 32, 0x000000FF,
                                  0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!*image)
        png_error(png, "no memory for its pixels");
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = static_cast<png_bytep>((*image)->pixels) + static_cast<std::size_t>(y) * (*image)->pitch;
    readRows(png, passes, h, png_get_rowbytes(png, info), rows, source);
    return *image;
}

}  // namespace

bool PngFile::size(const std::string& path, long long& width, long long& height)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char b[24];
    if (!file.read(reinterpret_cast<char*>(b), sizeof b) || !std::equal(signature, signature + 8, b))
        return false;
    width = bigEndian(&b[16]);
    height = bigEndian(&b[20]);
    return true;
}

std::string PngFile::refusal(const std::string& path)
{
    long long width = 0, height = 0;
    if (!std::ifstream(path))
        return std::string("it cannot be opened (") + std::strerror(errno) + ")";
    if (!size(path, width, height))
        return "it is not a PNG image, the only kind the game reads";
    if (width > maxSide || height > maxSide || width * height > maxPixels)
        return "its header states " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than the game decodes (4096 x 4096 in all, " + std::to_string(maxSide) + " a side)";
    const std::size_t bytes = static_cast<std::size_t>(width * height * 4);
    if (bytes > DecodedBudget::total || DecodedBudget::held() > DecodedBudget::total - bytes)
        return DecodedBudget::refusal(bytes, path);
    return "";
}

SDL_Surface* PngFile::decode(const std::string& path, std::string& why)
{
    why = refusal(path);
    if (!why.empty())
        return nullptr;
    Source source;
    source.file = std::fopen(path.c_str(), "rb");
    if (!source.file) {
        why = "it cannot be opened";
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    SDL_Surface* image = nullptr;
    if (info) {
        png_set_read_fn(png, &source, readBytes);
        png_set_user_limits(png, maxSide, maxSide);
        png_set_chunk_malloc_max(png, maxChunkBytes);
        std::vector<png_bytep> rows(static_cast<std::size_t>(maxSide));
        if (!readImage(png, info, rows.data(), &image, source) && image) {
            SDL_FreeSurface(image);
            image = nullptr;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(source.file);
    if (!image)
        why = source.stopped ? "decoding stopped: the game is quitting"
                             : std::string("it does not decode (") + (*source.message ? source.message : "no memory") + ")";
    return image;
}
