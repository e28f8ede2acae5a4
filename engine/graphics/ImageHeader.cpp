/*
 * Finds an image's pixel size from its leading bytes, so that an oversized file can be turned down
 * before memory is spent on decoding it. ImageHeader::size tries the four format readers in turn
 * on one open stream, and the first whose signature matches and whose fields can be read supplies
 * the size. Each reader fetches bytes by absolute offset through readAt, so none depends on where
 * the previous one stopped. tooLarge then compares the result with the limits and words the
 * reason.
 */
#include "engine/graphics/ImageHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// All or nothing: a short read gives an empty vector, so callers test empty() once and may then
// index up to count - 1.
std::vector<unsigned char> readAt(std::ifstream& file, long long offset, size_t count)
{
    std::vector<unsigned char> bytes(count);
    // An earlier read past the end leaves the stream failed, and seekg would then do nothing.
    file.clear();
    file.seekg(offset);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (file.gcount() != static_cast<std::streamsize>(count))
        bytes.clear();
    return bytes;
}

// Most significant byte first: the bytes 1, 2 give 1 * 256 + 2 = 258.
long long bigEndian(const unsigned char* b, int count)
{
    long long value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 256 + b[i];
    return value;
}

long long littleEndian(const unsigned char* b, int count)
{
    long long value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value * 256 + b[i];
    return value;
}

bool pngSize(std::ifstream& file, long long& width, long long& height)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<unsigned char> b = readAt(file, 0, 24);
    if (b.empty() || !std::equal(signature, signature + 8, b.begin()))
        return false;
    // The 8-byte signature is followed by a 4-byte chunk length and a 4-byte chunk type, which
    // puts the width at 16.
    width = bigEndian(&b[16], 4);
    height = bigEndian(&b[20], 4);
    return true;
}

// The size is in the first start-of-frame segment; the segments before it are skipped.
bool jpegSize(std::ifstream& file, long long& width, long long& height)
{
    std::vector<unsigned char> b = readAt(file, 0, 2);
    if (b.empty() || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    long long at = 2;
    while (!(b = readAt(file, at, 4)).empty() && b[0] == 0xFF) {
        const unsigned char marker = b[1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        // C4, C8 and CC lie in the same range but do not start a frame, so they are skipped like
        // other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Past the marker (2 bytes), the length (2) and the sample precision (1); the height
            // comes before the width.
            b = readAt(file, at + 5, 4);
            if (b.empty())
                return false;
            height = bigEndian(&b[0], 2);
            width = bigEndian(&b[2], 2);
            return true;
        }
        // The stored length counts its own two bytes but not the marker, hence the 2. Even a
        // length of 0 moves forward, so the loop ends.
        at += 2 + bigEndian(&b[2], 2);
    }
    return false;
}

bool bmpSize(std::ifstream& file, long long& width, long long& height)
{
    const std::vector<unsigned char> b = readAt(file, 0, 26);
    if (b.empty() || b[0] != 'B' || b[1] != 'M')
        return false;
    if (littleEndian(&b[14], 4) == 12) {  // the old header's sides have 16 bits
        width = littleEndian(&b[18], 2);
        height = littleEndian(&b[20], 2);
        return true;
    }
    // The cast to 32 bits restores the sign; llabs works in 64 bits, so even the lowest 32-bit
    // value has a positive counterpart.
    width = std::llabs(static_cast<int32_t>(littleEndian(&b[18], 4)));
    height = std::llabs(static_cast<int32_t>(littleEndian(&b[22], 4)));  // negative: rows top down
    return true;
}

// The decoder makes the first image at its own size, which the screen size does not bound:
// the blocks before it are skipped.
bool gifSize(std::ifstream& file, long long& width, long long& height)
{
    std::vector<unsigned char> b = readAt(file, 0, 13);
    if (b.empty() || b[0] != 'G' || b[1] != 'I' || b[2] != 'F')
        return false;
    // The screen size stands as the answer if no image descriptor can be read.
    width = littleEndian(&b[6], 2);
    height = littleEndian(&b[8], 2);
    // A global palette has 2^(n+1) entries of 3 bytes: n = 7 gives 3 << 8 = 768 bytes, so blocks
    // start at 781.
    long long at = 13 + ((b[10] & 0x80) ? 3LL << ((b[10] & 7) + 1) : 0);
    while (!(b = readAt(file, at, 1)).empty()) {
        if (b[0] == 0x2C) {  // image descriptor
            b = readAt(file, at + 5, 4);
            if (!b.empty()) {
                width = littleEndian(&b[0], 2);
                height = littleEndian(&b[2], 2);
            }
            return true;
        }
        if (b[0] != 0x21)  // only extensions come before it
            return true;
        // Skips the introducer and label, then each length-prefixed sub-block; a zero length ends
        // the extension and is stepped over after the loop.
        at += 2;
        while (!(b = readAt(file, at, 1)).empty() && b[0] != 0)
            at += 1 + b[0];
        ++at;
    }
    return true;
}

}  // namespace

bool ImageHeader::size(const std::string& path, long long& width, long long& height)
{
    std::ifstream file(path, std::ios::binary);
    return file && (pngSize(file, width, height) || jpegSize(file, width, height) || bmpSize(file, width, height) ||
                    gifSize(file, width, height));
}

std::string ImageHeader::tooLarge(const std::string& path)
{
    long long width = 0, height = 0;
    // The side checks come first and keep the product within 2^28. Both limits matter: 16384 x
    // 1024 just passes, 16384 x 1025 does not.
    if (!size(path, width, height) || (width <= maxSide && height <= maxSide && width * height <= maxPixels))
        return "";
    return "its header states " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the game decodes (4096 x 4096 in all, " + std::to_string(maxSide) + " a side)";
}
