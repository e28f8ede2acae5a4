#include "game/world/PolygonPicture.h"

#include <GL/gl.h>

#include "engine/graphics/PictureBatch.h"

PolygonPicture::PolygonPicture() : Picture(GraphicProperties(), nullptr)
{
}

void PolygonPicture::draw()
{
    const float z = properties.getDepth();
    const auto& vertices = polygon.getVertices();
    PictureBatch::flush();
    glColor3f(fillColor.red, fillColor.green, fillColor.blue);
    glBegin(GL_QUADS);
    for (const Position& v : vertices)
        glVertex3f(v.x, v.y, z);
    glEnd();

    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(lineColor.red, lineColor.green, lineColor.blue, lineColor.alpha);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
    glBegin(GL_LINE_STRIP);
    for (const Position& v : vertices)
        glVertex3f(v.x, v.y, z);
    if (!vertices.empty())
        glVertex3f(vertices.front().x, vertices.front().y, z);
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}
