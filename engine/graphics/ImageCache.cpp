#include "engine/graphics/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "engine/core/RegularFile.h"
#include "engine/graphics/ImageHeader.h"

namespace {

// Why a file is not decoded: anything but a regular file, or an image larger than the game
// decodes. Empty when it may be.
std::string refusal(const std::string& path)
{
    if (RegularFile::kindOf(path) == RegularFile::Other)
        return RegularFile::whatIs(path) + ", not a regular file";
    return ImageHeader::tooLarge(path);
}

// The decoded file, or null with the reason as the image library's error.
SDL_Surface* decode(const std::string& path)
{
    const std::string refused = refusal(path);
    if (refused.empty())
        return IMG_Load(path.c_str());
    IMG_SetError("%s", refused.c_str());
    return nullptr;
}

}  // namespace

int ImageCache::open = 0;
std::map<std::string, SDL_Surface*> ImageCache::images;
ImageCache::Ahead ImageCache::ahead;

ImageCache::ImageCache()
{
    ++open;
}

ImageCache::~ImageCache()
{
    if (--open > 0)
        return;
    for (auto& [path, image] : images)
        SDL_FreeSurface(image);
    images.clear();
}

ImageCache::Ahead::~Ahead()
{
    for (auto& [path, decoding] : files)
        if (SDL_Surface* image = decoding.get())
            SDL_FreeSurface(image);
}

SDL_Surface* ImageCache::load(const std::string& path, bool& owned)
{
    owned = open == 0;
    if (owned)
        return take(path);
    const auto found = images.find(path);
    if (found != images.end())
        return found->second;
    SDL_Surface* image = take(path);
    if (image)
        images.emplace(path, image);
    return image;
}

void ImageCache::prefetch(const std::string& path)
{
    // A file that is refused says why when it is taken.
    if (path.empty() || ahead.files.count(path) || !refusal(path).empty())
        return;
    // The image library sets itself up on its first use: that happens here, not on two
    // threads at once.
    IMG_Init(IMG_INIT_PNG);
    try {
        ahead.files.emplace(path, std::async(std::launch::async, [path] { return decode(path); }));
    } catch (const std::system_error&) {
        // No thread to spare: the file is decoded when it is taken.
    }
}

SDL_Surface* ImageCache::take(const std::string& path)
{
    const auto found = ahead.files.find(path);
    if (found == ahead.files.end())
        return decode(path);
    SDL_Surface* image = found->second.get();
    ahead.files.erase(found);
    return image;
}
