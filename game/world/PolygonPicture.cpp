/*
 * Draws a polygon as a flat fill with a smooth line around it, both at the picture's depth.
 */
#include "game/world/PolygonPicture.h"

#include <GL/gl.h>

#include "engine/graphics/PictureBatch.h"
#include "game/world/SmoothLine.h"

PolygonPicture::PolygonPicture() : Picture(GraphicProperties(), nullptr)
{
}

void PolygonPicture::draw()
{
    const float z = properties.getDepth();
    const auto& vertices = polygon.getVertices();
    PictureBatch::flush();
    glColor3f(fillColor.red, fillColor.green, fillColor.blue);
    // Vertices are taken four at a time, so one to three left over are not filled.
    glBegin(GL_QUADS);
    for (const Position& v : vertices)
        glVertex3f(v.x, v.y, z);
    glEnd();
    drawSmoothLine(vertices.data(), vertices.size(), lineColor, z, true);
}
