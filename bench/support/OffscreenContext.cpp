/*
 * Lets OpenGL draw through OSMesa into plain memory, one unit to a pixel with the origin at the
 * bottom left.
 */
#include "support/OffscreenContext.h"

#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <vector>

bool makeOffscreenContext(int width, int height)
{
    // Static, because OpenGL goes on drawing into this memory after the function returns.
    static std::vector<unsigned char> buffer;
    static OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 8, 0, nullptr);
    buffer.resize(static_cast<std::size_t>(width) * height * 4);
    if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height))
        return false;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}
