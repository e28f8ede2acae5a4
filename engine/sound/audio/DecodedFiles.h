#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/sound/audio/Pcm.h"

namespace audio {

// The decoded frames of the sound files in use, one copy per file: every floating object
// splashes with the same two files, and each pirate and essence pool repeats its own. A copy
// lives as long as a sound made from it (sounds are freed only once nothing plays or records
// them). A file changed on disk since it was decoded is decoded anew.
class DecodedFiles {
public:
    // The frames of `path` (with the guard frame `loop` asks for); null, after a console line,
    // when the file cannot be read.
    std::shared_ptr<const Pcm> get(const std::string& path, bool loop);

    // Copies still in use, and what their samples take.
    std::size_t getCount() const;
    std::size_t getBytes() const;

private:
    // The file itself rather than its name (two spellings of a path are one file), and its
    // size and change time, so that a rewritten file is not taken for the old one.
    using Key = std::tuple<unsigned long long, unsigned long long, long long, long long, long long, bool>;
    void forgetUnused();

    std::map<Key, std::weak_ptr<const Pcm>> files;
};

} // namespace audio
