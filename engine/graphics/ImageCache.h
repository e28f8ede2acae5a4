#pragma once

#include <cstddef>
#include <future>
#include <map>
#include <string>

struct SDL_Surface;

// Decoded image files. While a cache is open, each file read for a picture is decoded once:
// the pictures made from one file (every pirate ship of a level has the same six) reuse the
// first decoding; closing the outermost cache frees them. Each picture still makes its own
// texture.
//
// A file can also be decoded ahead, on a thread of its own, while the caller goes on with
// other work: decoding one large backdrop takes tens of milliseconds. Only PNG files are
// decoded (see PngFile).
class ImageCache {
public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The file decoded, or null when it cannot be read (tried again at the next call). With
    // a cache open the image stays the cache's, else the caller frees it: `owned` tells.
    static SDL_Surface* load(const std::string& path, bool& owned);

    // Starts decoding the file for a later take(); a file already on its way is not started again.
    static void prefetch(const std::string& path);
    // The file decoded, for the caller to free: the decoding started ahead if there is one
    // (waited for), else decoded now. Null when it cannot be read.
    static SDL_Surface* take(const std::string& path);

    // A decoding, or why there is none.
    struct Decoded {
        SDL_Surface* image = nullptr;
        std::string why;
    };

private:
    // Decodings started ahead and not taken yet, and what their images take; what is left at
    // exit is freed.
    class Ahead {
    public:
        ~Ahead();
        std::map<std::string, std::future<Decoded>> files;
        std::size_t bytes = 0;
    };

    static int open;
    static std::map<std::string, SDL_Surface*> images;
    static Ahead ahead;
};
