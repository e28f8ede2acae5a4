#pragma once

#include <string>
#include <vector>

// One thing found in a level file.
struct Finding {
    int line = 0;        // 0 when no line applies
    bool error = true;   // a warning does not fail the check
    std::string message;
};

// Checks a level file as the game will see it: the game's own reader builds the level,
// and the file's elements are read again for what the built level no longer shows (the
// type names as written, point counts, bitmap ids, number syntax, lines).
class LevelCheck {
public:
    static std::vector<Finding> check(const std::string& path);
    static bool hasErrors(const std::vector<Finding>& findings);
    // "path:line: error: message", the form compilers use, so editors can jump to it.
    static std::string describe(const std::string& path, const Finding& finding);
};
