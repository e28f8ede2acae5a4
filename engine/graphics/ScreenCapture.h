#pragma once

#include "engine/graphics/Picture.h"

// The frame being drawn, read back as a picture: what a screen that stands still shows
// while a page covers it. Drawn from its bottom-left corner, one texel a window pixel.
class ScreenCapture : public BitmapPicture {
public:
    ScreenCapture();
    // Reads what has been drawn so far this frame over the whole viewport, in place of any
    // picture read before.
    void capture();
};
