#include "engine/graphics/ScreenCapture.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "engine/graphics/PictureBatch.h"

// OpenGL reads rows from the bottom up; a picture's texture runs from the top down.
ScreenCapture::ScreenCapture() : BitmapPicture("", GraphicProperties(), nullptr, MirrorTopBottom)
{
}

void ScreenCapture::capture()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int x = std::max(viewport[0], 0), y = std::max(viewport[1], 0);
    const int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0)
        return;
    // The quads still waiting in the batch are part of the frame.
    PictureBatch::flush();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    unloadTexture();
    // Opaque, whatever alpha the frame buffer keeps.
    uploadTexture(GL_RGB8, w, h, pixels.data());
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}
