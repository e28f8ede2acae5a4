#include "support/GlContext.h"

#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>

namespace {

std::vector<unsigned char>& frameBuffer()
{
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
    gluOrtho2D(0, width, 0, height);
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
    return &frameBuffer()[static_cast<size_t>((y * width + x) * 4)];
}
