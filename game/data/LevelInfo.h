#pragma once

#include <string>

// What the menu shows of a level file before it is played.
class LevelInfo {
public:
    std::string name;
    std::string description;
};
