/*
 * Collects textured quads in shared static state and hands them to OpenGL one run at a time. add
 * maps a quad through the current model-view matrix, drops it if it cannot show, and draws the
 * waiting run first when its texture or opacity differs. drawRun submits the run but leaves
 * texturing on for the next one; flush also turns it off, and is called when the last open batch
 * closes.
 */
#include "engine/graphics/PictureBatch.h"

#include <GL/gl.h>

#include <cstddef>

int PictureBatch::openBatches = 0;
// True while drawRun's texturing, alpha test and blending are still on, so consecutive runs do not
// enable them again.
bool PictureBatch::texturing = false;
// runTexture and runAlpha hold for every quad in run and mean nothing while run is empty.
unsigned PictureBatch::runTexture = 0;
float PictureBatch::runAlpha = 0;
std::vector<PictureBatch::Vertex> PictureBatch::run;

namespace {

// A point mapped by a column-major OpenGL matrix.
void map(const float m[16], float x, float y, float z, float w, float out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
}

} // namespace

PictureBatch::PictureBatch()
{
    ++openBatches;
}

PictureBatch::~PictureBatch()
{
    if (--openBatches == 0)
        flush();
}

std::size_t PictureBatch::pending()
{
    return run.size() / 4;
}

void PictureBatch::add(unsigned texture, float alpha, const Corner (&corners)[4])
{
    // The alpha test lets no fragment of a quad without opacity through.
    if (!(alpha > 0))
        return;
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        float world[4];
        map(modelView, corners[i].x, corners[i].y, corners[i].z, 1, world);
        quad[i] = Vertex{world[0], world[1], world[2], world[3], corners[i].s, corners[i].t};
    }
    // Tested before the run is touched, so a dropped quad with another texture does not split the
    // run.
    if (outsideView(quad))
        return;
    if (!run.empty() && (texture != runTexture || alpha != runAlpha))
        drawRun();
    runTexture = texture;
    runAlpha = alpha;
    run.insert(run.end(), quad, quad + 4);
    if (openBatches == 0)
        flush();
}

// Wholly beyond one clipping plane, by more than a twentieth of a pixel so that rounding
// here can never drop a quad that would have covered a pixel's centre.
bool PictureBatch::outsideView(const Vertex (&quad)[4])
{
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    float clip[4][4];
    for (int i = 0; i < 4; ++i)
        map(projection, quad[i].x, quad[i].y, quad[i].z, quad[i].w, clip[i]);
    const float margin = 1e-4f;
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-1.0f, 1.0f}) {
            // One plane must exclude all four corners: with w = 1, a quad with x from 1.5 to 2 is
            // dropped, while one from -2 to 2 spans the view and stays.
            bool allBeyond = true;
            for (int i = 0; i < 4 && allBeyond; ++i)
                allBeyond = side * clip[i][axis] > clip[i][3] * (1 + margin);
            if (allBeyond)
                return true;
        }
    return false;
}

void PictureBatch::drawRun()
{
    if (run.empty())
        return;
    if (!texturing) {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        texturing = true;
    }
    // Untextured drawing that flushes the batch has set its colour already.
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    glColor4f(1, 1, 1, runAlpha);
    glBindTexture(GL_TEXTURE_2D, runTexture);
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The vertices were mapped when they were added; another matrix here would move them a second
    // time.
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(Vertex), &run[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &run[0].s);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(run.size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
    glColor4fv(color);
    run.clear();
}

void PictureBatch::flush()
{
    drawRun();
    if (!texturing)
        return;
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    texturing = false;
}
