#pragma once

#include <vector>

#include "engine/graphics/Picture.h"

// A striped animation that plays its frames in a random order: every frame once per round,
// never the same frame twice in a row. The puppets' bodies use it so they never look looped.
class ShuffledStripedAnimatedBitmapPicture : public StripedAnimatedBitmapPicture {
public:
    ShuffledStripedAnimatedBitmapPicture(BitmapPicture* bitmap, float width, float height,
                                         int framesPerSecond, bool playing, const int* frames,
                                         int frameCount);

    void nextFrame() override;
    void previousFrame() override;
    // Replaces the cell list and starts a fresh round. The frame position is kept unless it
    // lies outside the new list, in which case a frame of the new list is picked at once so
    // that no cell outside the list is ever drawn.
    void setFrames(const int* indices, int count);

    const std::vector<int>& getBag() const { return bag; }

private:
    void pickFrame();
    void refillBag();

    // Frame positions not yet shown since the bag was last filled.
    std::vector<int> bag;
};
