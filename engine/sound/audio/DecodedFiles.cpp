/*
 * Shares decoded sound files through weak pointers, so the cache itself keeps no samples alive. A
 * lookup returns a live copy or decodes the file and remembers the result.
 */
#include "engine/sound/audio/DecodedFiles.h"

#include <sys/stat.h>

namespace audio {

std::shared_ptr<const Pcm> DecodedFiles::get(const std::string& path, bool loop)
{
    struct stat file {};
    // A file that cannot be looked at cannot be read either: decoding it says why.
    if (stat(path.c_str(), &file) != 0)
        return Pcm::fromFile(path, loop);
    // `loop` is part of the key because it changes the decoded frames.
    const Key key{file.st_dev, file.st_ino, file.st_size, file.st_mtim.tv_sec, file.st_mtim.tv_nsec, loop};
    const auto known = files.find(key);
    // An entry can outlive its samples; lock then gives null and the file is decoded again.
    if (known != files.end())
        if (std::shared_ptr<const Pcm> pcm = known->second.lock())
            return pcm;
    forgetUnused();
    std::shared_ptr<const Pcm> decoded = Pcm::fromFile(path, loop);
    // Failures are not remembered, so the next call tries again.
    if (decoded)
        files[key] = decoded;
    return decoded;
}

void DecodedFiles::forgetUnused()
{
    for (auto f = files.begin(); f != files.end();)
        f = f->second.expired() ? files.erase(f) : std::next(f);
}

std::size_t DecodedFiles::getCount() const
{
    // Expired entries stay in the map until the next decode, so its size would count too many.
    std::size_t count = 0;
    for (const auto& f : files)
        count += f.second.expired() ? 0 : 1;
    return count;
}

std::size_t DecodedFiles::getBytes() const
{
    std::size_t bytes = 0;
    for (const auto& f : files)
        if (std::shared_ptr<const Pcm> pcm = f.second.lock())
            bytes += pcm->getBytes();
    return bytes;
}

} // namespace audio
