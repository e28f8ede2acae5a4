#pragma once

#include <string>

// What stands at a path, before anything opens it: opening a named pipe for reading waits
// for a writer that may never come, and a device may never end. The game reads only regular
// files (links are followed).
class RegularFile {
public:
    enum Kind { Regular, Missing, Other };

    static Kind kindOf(const std::string& path);
    // Why a path that exists cannot be read as a file ("a named pipe", "a folder", ...).
    static std::string whatIs(const std::string& path);
    // The console's reason for leaving out a path that is there but not a regular file.
    static std::string refusal(const std::string& path);
};
