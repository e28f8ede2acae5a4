#include "engine/graphics/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <system_error>

#include "engine/core/DecodedBudget.h"
#include "engine/core/RegularFile.h"
#include "engine/graphics/PngFile.h"

namespace {

// Why a file is not decoded: anything but a regular file, or a PNG the game refuses. Empty
// when it may be.
std::string refusal(const std::string& path)
{
    if (RegularFile::kindOf(path) == RegularFile::Other)
        return RegularFile::whatIs(path) + ", not a regular file";
    return PngFile::refusal(path);
}

ImageCache::Decoded decode(const std::string& path)
{
    ImageCache::Decoded decoded;
    const std::string refused = refusal(path);
    if (refused.empty())
        decoded.image = PngFile::decode(path, decoded.why);
    else
        decoded.why = refused;
    return decoded;
}

// The image, with the reason it is missing set as the image library's error on this thread.
SDL_Surface* handOver(const ImageCache::Decoded& decoded)
{
    if (!decoded.image)
        IMG_SetError("%s", decoded.why.c_str());
    return decoded.image;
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
        if (SDL_Surface* image = decoding.get().image)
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
    // Decodings ahead are held all at once: no more of them than the decoded budget allows.
    long long width = 0, height = 0;
    PngFile::size(path, width, height);
    const std::size_t bytes = static_cast<std::size_t>(width * height * 4);
    if (ahead.bytes + bytes + DecodedBudget::held() > DecodedBudget::total)
        return;
    try {
        ahead.files.emplace(path, std::async(std::launch::async, [path] { return decode(path); }));
        ahead.bytes += bytes;
    } catch (const std::system_error&) {
        // No thread to spare: the file is decoded when it is taken.
    }
}

SDL_Surface* ImageCache::take(const std::string& path)
{
    const auto found = ahead.files.find(path);
    if (found == ahead.files.end())
        return handOver(decode(path));
    const Decoded decoded = found->second.get();
    ahead.files.erase(found);
    if (ahead.files.empty())
        ahead.bytes = 0;
    else if (decoded.image)
        ahead.bytes -= std::min(ahead.bytes, static_cast<std::size_t>(decoded.image->w) * decoded.image->h * 4);
    return handOver(decoded);
}
