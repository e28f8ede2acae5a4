#pragma once

#include <functional>
#include <string>

// A file replaced whole or not at all: the bytes go to a temporary file of their own in the
// same folder, reach the disk, and are then renamed over the old file, so a crash or a full
// disk leaves the old contents as they were.
class AtomicFile {
public:
    // Moves the written temporary file over the real one; true on success. Tests put a
    // failing one in its place.
    using Commit = std::function<bool(const std::string& from, const std::string& to)>;
    static bool rename(const std::string& from, const std::string& to);

    // True when `file` now holds exactly `bytes`, with the permissions the old file had.
    // False, with errno telling why, when it could not be written.
    static bool write(const std::string& file, const std::string& bytes, const Commit& commit = rename);

    // Whether the folder entry `entry` is one of the temporary files `write` makes for the
    // file named `name` (a game that died while writing leaves one behind).
    static bool isTemporaryOf(const std::string& entry, const std::string& name);

    static std::string folderOf(const std::string& file);
    static std::string nameOf(const std::string& file);
};
