/*
 * Draws into plain memory through OSMesa, so that GL code can be tested without a window. SetUp
 * makes the one shared context current and resets viewport, matrices and picture before each test.
 * The helpers then read matrices through GL and pixels straight from the buffer, calling glFinish
 * first so that pending drawing has landed.
 */
#include "support/GlContext.h"

#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<unsigned char>& frameBuffer()
{
    // Four bytes per pixel, 3,145,728 in all. OSMesa keeps drawing into this memory, so it must
    // never be resized.
    static std::vector<unsigned char> buffer(GlContextTest::width * GlContextTest::height * 4);
    return buffer;
}

void makeCurrent()
{
    static OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 8, 0, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(OSMesaMakeCurrent(context, frameBuffer().data(), GL_UNSIGNED_BYTE,
                                  GlContextTest::width, GlContextTest::height));
}

} // namespace

void GlContextTest::SetUp()
{
    makeCurrent();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with y growing upwards.
    gluOrtho2D(0, width, 0, height);
    // Model-view stays the current matrix mode, ready for the test.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<float> GlContextTest::modelView()
{
    std::vector<float> m(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

int GlContextTest::matrixDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

const unsigned char* GlContextTest::pixel(int x, int y)
{
    glFinish();
    // Pixel (2, 1) starts at byte (1 * 1024 + 2) * 4 = 4104. The pointer looks into the live
    // buffer, so later drawing changes what it shows.
    return &frameBuffer()[static_cast<size_t>((y * width + x) * 4)];
}

std::string GlContextTest::artifactFolder()
{
    char exe[4096] = {};
    // readlink adds no terminating zero; the zeroed array and the byte held back provide it.
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
        return "";
    std::string folder(exe);
    folder = folder.substr(0, folder.rfind('/')) + "/artifacts";
    // Fails harmlessly when the folder already exists.
    mkdir(folder.c_str(), 0755);
    return folder;
}

std::string GlContextTest::savePng(const std::string& name)
{
    glFinish();
    const std::string folder = artifactFolder();
    if (folder.empty())
        return "";
    const std::string path = folder + "/" + name + ".png";
    // The frame buffer's alpha is a by-product of blending: the picture is shown opaque.
    std::vector<unsigned char> opaque(frameBuffer());
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // GL rows run bottom-up: a negative stride flips them into a picture the right way up.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0,
                                                 opaque.data(),
                                                 -width * 4, nullptr);
    return written ? path : "";
}
