#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

// Images made by the tests themselves: an uncompressed RGBA PNG writer (stored deflate
// blocks) and a scratch folder removed at the end of the test, or of the test program.

namespace testimages {

struct Rgba {
    uint8_t r, g, b, a;
};

inline uint32_t crc32(const std::vector<uint8_t>& data, size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void putChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& body)
{
    putBigEndian(file, static_cast<uint32_t>(body.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    putBigEndian(file, crc32(file, start));
}

inline std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);
    return z;
}

// Writes w x h pixels, rows from the top, as an 8-bit RGBA PNG.
inline void writePng(const std::string& path, int w, int h, const std::vector<Rgba>& pixels)
{
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(w));
    putBigEndian(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(file, "IHDR", header);
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y * w + x)];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    putChunk(file, "IDAT", zlibStored(raw));
    putChunk(file, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

// A picture made of four colour blocks: the image's quadrants, top-left first, clockwise.
inline void writeQuadrants(const std::string& path, int w, int h, Rgba topLeft, Rgba topRight,
                           Rgba bottomRight, Rgba bottomLeft)
{
    std::vector<Rgba> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            pixels[static_cast<size_t>(y * w + x)] =
                bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
        }
    writePng(path, w, h, pixels);
}

// Scratch folders not yet removed. One kept in a static outlives the tests, and the test
// programs end with _Exit, which runs no static destructors: those go when gtest says the
// program's run is over.
inline std::set<std::string>& pendingScratchDirs()
{
    static std::set<std::string> dirs;
    return dirs;
}

struct RemovePendingScratchDirs : ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::error_code ignored;
        for (const std::string& dir : pendingScratchDirs())
            std::filesystem::remove_all(dir, ignored);
        pendingScratchDirs().clear();
    }
};

inline const bool scratchDirsRemovedAtEnd = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RemovePendingScratchDirs);
    return true;
}();

class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/tides-graphics-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
        if (!path.empty())
            pendingScratchDirs().insert(path);
    }
    ~ScratchDir()
    {
        if (path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        pendingScratchDirs().erase(path);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

} // namespace testimages
