/*
 * Draws the outline in immediate mode under the current matrix, and leaves smoothing, blending and
 * the alpha test off and the line width at 1, whatever they were before.
 */
#include "game/world/SmoothLine.h"

#include <GL/gl.h>

void drawSmoothLine(const Position* points, std::size_t count, const Color& color, float z, bool closed)
{
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(color.red, color.green, color.blue, color.alpha);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < count; ++i)
        glVertex3f(points[i].x, points[i].y, z);
    // The count check keeps an empty closed line from reading points[0].
    if (closed && count > 0)
        glVertex3f(points[0].x, points[0].y, z);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}
