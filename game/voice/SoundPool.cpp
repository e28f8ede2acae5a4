/*
 * Draws sounds at random from a bag that is refilled once empty, and computes loudness, pan and
 * fade volumes. The pool owns the sounds; the bag and the last draw only point to them.
 */
#include "game/voice/SoundPool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/sound/PitchedSound.h"

SoundPool::SoundPool() = default;
SoundPool::SoundPool(SoundPool&&) noexcept = default;
SoundPool& SoundPool::operator=(SoundPool&&) noexcept = default;
SoundPool::~SoundPool() = default;

void SoundPool::addSound(PitchedSound* sound)
{
    sounds.emplace_back(sound);
}

PitchedSound* SoundPool::next()
{
    if (sounds.empty())
        return nullptr;
    if (bag.empty())
        for (const auto& s : sounds)
            bag.push_back(s.get());
    // Only just after a refill can the bag hold the last sound; drawing again keeps it from
    // repeating across two passes.
    std::size_t i = std::rand() % bag.size();
    // A bag holding only the last sound (a pool of one) would never yield another.
    while (bag[i] == last && bag.size() > 1)
        i = std::rand() % bag.size();
    last = bag[i];
    bag.erase(bag.begin() + i);
    return last;
}

float SoundPool::pitchFactor(int r, float range)
{
    // With a range of 2.5, r = 4 gives 1 + 1 = 2, and r = 5 gives 1.5, inverted to about 0.67.
    double f = std::fmod(static_cast<double>(r), static_cast<double>(range - 1)) + 1;
    if (r % 2 != 0)
        f = 1 / f;
    return static_cast<float>(f);
}

float distanceVolume(float d, float reach)
{
    // exp(6.908) is about 1000, which cancels the 0.001 at distance 0.
    return 0.001f * std::exp(6.908f * (reach - d) / reach);
}

float screenPan(float x, float viewLeft, float viewWidth)
{
    // In a view 800 wide starting at 100, x = 300 gives -0.5.
    return std::clamp(2 * (x - viewLeft) / viewWidth - 1, -1.0f, 1.0f);
}

float crossFadeOut(float remaining, float length, float volume)
{
    return remaining / length * volume;
}
