#include "game/world/ShuffledStripedAnimatedBitmapPicture.h"

#include <algorithm>
#include <cstdlib>

ShuffledStripedAnimatedBitmapPicture::ShuffledStripedAnimatedBitmapPicture(
    BitmapPicture* bitmap, float width, float height, int framesPerSecond, bool playing,
    const int* frames, int frameCount)
    : StripedAnimatedBitmapPicture(bitmap, width, height, framesPerSecond, playing, frames,
                                   frameCount)
{
}

void ShuffledStripedAnimatedBitmapPicture::nextFrame()
{
    pickFrame();
}

void ShuffledStripedAnimatedBitmapPicture::previousFrame()
{
    pickFrame();
}

void ShuffledStripedAnimatedBitmapPicture::setFrames(const int* indices, int count)
{
    StripedAnimatedBitmapPicture::setFrames(indices, count);
    bag.clear();
    refillBag();
    if (frame < 0 || frame >= getFrameCount())
        pickFrame();
}

void ShuffledStripedAnimatedBitmapPicture::pickFrame()
{
    if (bag.empty())
        refillBag();
    if (bag.empty())
        return;
    // With only the frame on screen left in the bag a repeat cannot be avoided; without this
    // the search below would never end (a one-frame list, or several picks between draws).
    const bool otherLeft =
        std::any_of(bag.begin(), bag.end(), [this](int f) { return f != lastFrame; });
    size_t i;
    do {
        i = static_cast<size_t>(std::rand()) % bag.size();
        frame = bag[i];
    } while (otherLeft && frame == lastFrame);
    bag.erase(bag.begin() + static_cast<long>(i));
}

void ShuffledStripedAnimatedBitmapPicture::refillBag()
{
    for (int i = 0; i < getFrameCount(); ++i)
        bag.push_back(i);
}
