#pragma once

#include <cstdint>

#include "game/world/TidalGameObject.h"

class BitmapPicture;

// The level's backdrop. Its images end somewhere, and a camera zoomed out can show more than
// the level: beyond its outermost images it goes on with mirrored copies of them, each one
// the mirror of its neighbour, so the hills and the painted sea run on without a seam.
class Backdrop : public TidalGameObject {
public:
    Backdrop() = default;
    ~Backdrop() override = default;
    void update(uint32_t ticks) override;

private:
    void continueBeyondEdges();
    // Copies of `picture` side by side outwards from it (direction -1 left, +1 right) over
    // `distance`, in the graphic's frame.
    static void continueOutwards(BitmapPicture& picture, int direction, float distance);
};
