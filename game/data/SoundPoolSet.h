#pragma once

#include <list>
#include <map>
#include <string>

#include "game/voice/SoundPool.h"

// Everything the sound-pool file holds: the pools by name and the numbers that tune them.
class SoundPoolSet {
public:
    SoundPoolSet() = default;
    virtual ~SoundPoolSet() = default;
    SoundPoolSet(const SoundPoolSet&) = delete;
    SoundPoolSet& operator=(const SoundPoolSet&) = delete;
    virtual std::string getClassName() const { return "SoundPoolSet"; }

    float pitchRange = 0;
    int32_t crossfadingSpeed = 0;
    float maxDist = 0;
    // Several pools may share a name: each keeps its own sounds, in file order.
    std::map<std::string, std::list<SoundPool>> pools;
};
