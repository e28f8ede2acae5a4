#pragma once

#include <cstdint>
#include <list>
#include <string>

// One player: the name typed in the tutorial and the voice calibration sung there.
class UserProfile {
public:
    UserProfile() = default;
    UserProfile(std::string name, int32_t lowest, int32_t highest, float loudest)
        : name(std::move(name)), lowest(lowest), highest(highest), loudest(loudest) {}
    virtual ~UserProfile() = default;
    UserProfile(const UserProfile&) = default;
    UserProfile& operator=(const UserProfile&) = default;
    virtual std::string getClassName() const { return "UserProfile"; }

    std::string name;   // Latin-1, as the game keeps every string
    int32_t lowest = 0;
    int32_t highest = 0;
    float loudest = 0;
};

using UserProfileList = std::list<UserProfile>;
