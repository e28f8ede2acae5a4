#include "engine/graphics/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

int ImageCache::open = 0;
std::map<std::string, SDL_Surface*> ImageCache::images;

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

SDL_Surface* ImageCache::load(const std::string& path, bool& owned)
{
    owned = open == 0;
    if (owned)
        return IMG_Load(path.c_str());
    const auto found = images.find(path);
    if (found != images.end())
        return found->second;
    SDL_Surface* image = IMG_Load(path.c_str());
    if (image)
        images.emplace(path, image);
    return image;
}
