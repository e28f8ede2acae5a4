#pragma once

#include <string>

// The pixel size that an image file states before its pixels, read without decoding them: a
// file of a few kilobytes can claim an image of gigabytes. PNG, JPEG, BMP and GIF files are
// read; other formats give no size.
class ImageHeader {
public:
    // The largest image decoded: 4096 × 4096 pixels in all (64 MB decoded), no side over the
    // largest texture of common graphics cards.
    static constexpr long long maxPixels = 4096LL * 4096LL;
    static constexpr long long maxSide = 16384;

    // False when the file is none of those formats or its header is cut short.
    static bool size(const std::string& path, long long& width, long long& height);
    // Why the file is not decoded, or the empty text when its size is within the limits or
    // unknown.
    static std::string tooLarge(const std::string& path);
};
