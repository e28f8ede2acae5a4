#pragma once

#include <string>

struct SDL_Surface;

// The one image format the game ships and reads: PNG, decoded here with libpng into tightly
// packed RGBA bytes. Anything else, whatever its name, is refused before it is decoded, and so
// is a PNG whose header states more pixels than the game decodes or more than the decoded
// budget has room for. Decoding stops at a quit request, so a slow file never holds it up.
class PngFile {
public:
    // The largest image decoded: 4096 × 4096 pixels in all (64 MB decoded), no side over the
    // largest texture of common graphics cards.
    static constexpr long long maxPixels = 4096LL * 4096LL;
    static constexpr long long maxSide = 16384;
    // Text and other side chunks the decoder keeps in memory at most.
    static constexpr unsigned long maxChunkBytes = 1024 * 1024;

    // The size its header states; false when the file is no PNG or its header is cut short.
    static bool size(const std::string& path, long long& width, long long& height);
    // Why the file is not decoded (not a PNG, larger than the game decodes, no room left in
    // the decoded budget), or the empty text.
    static std::string refusal(const std::string& path);
    // The decoded image, RGBA; null with `why` set when it is refused or cannot be decoded.
    static SDL_Surface* decode(const std::string& path, std::string& why);
};
