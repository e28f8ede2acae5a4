#pragma once

#include <map>
#include <string>

struct SDL_Surface;

// While one is open, each image file read for a picture is decoded once: the pictures made
// from one file (every pirate ship of a level has the same six) reuse the first decoding.
// Each picture still makes its own texture. Closing the outermost frees the images.
class ImageCache {
public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The file decoded, or null when it cannot be read (tried again at the next call). With
    // a cache open the image stays the cache's, else the caller frees it: `owned` tells.
    static SDL_Surface* load(const std::string& path, bool& owned);

private:
    static int open;
    static std::map<std::string, SDL_Surface*> images;
};
