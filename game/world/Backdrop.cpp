/*
 * Fills the parts of the view that the backdrop's own images leave bare. Each update finds the
 * outermost eligible images, converts the view's edges into the graphic's frame and draws copies
 * outwards wherever an edge lies beyond them. The copies are drawn before the base class's update
 * runs, and the borrowed picture has its place and mirror back by then.
 */
#include "game/world/Backdrop.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"

namespace {

// Left and right edges of a picture's quad in its graphic's frame.
void extent(const BitmapPicture& picture, float& left, float& right)
{
    // The reference point scales with the picture: position 100, scale 2, reference 10 and width
    // 50 give a quad from 80 to 180.
    const GraphicProperties& p = picture.getProperties();
    const float scale = p.getScale().x;
    left = p.getPosition().x - scale * p.getReference().x;
    right = left + scale * picture.getWidth();
}

// Only upright, loaded images facing the viewer can be continued side by side.
bool upright(const GraphicProperties& p)
{
    return p.getRotation().angle == 0 && p.getScale().x > 0;
}

// Null means the picture takes no part. The tests for width and scale keep the step between copies
// above zero, which continueOutwards divides by.
BitmapPicture* continuable(Picture* picture)
{
    BitmapPicture* bitmap = dynamic_cast<BitmapPicture*>(picture);
    if (!bitmap || bitmap->getTexture() == 0 || !(bitmap->getWidth() > 0) || !upright(bitmap->getProperties()))
        return nullptr;
    return bitmap;
}

} // namespace

void Backdrop::update(uint32_t ticks)
{
    if (graphic && upright(graphic->getProperties()))
        continueBeyondEdges();
    TidalGameObject::update(ticks);
}

void Backdrop::continueBeyondEdges()
{
    BitmapPicture* leftmost = nullptr;
    BitmapPicture* rightmost = nullptr;
    float minLeft = 0, maxRight = 0;
    for (Picture* picture : graphic->getPictures()) {
        BitmapPicture* bitmap = continuable(picture);
        if (!bitmap)
            continue;
        float left = 0, right = 0;
        extent(*bitmap, left, right);
        // The null test lets the first eligible image set the bound, since the starting 0 is no
        // real edge.
        if (!leftmost || left < minLeft) {
            minLeft = left;
            leftmost = bitmap;
        }
        if (!rightmost || right > maxRight) {
            maxRight = right;
            rightmost = bitmap;
        }
    }
    if (!leftmost)
        return;

    // The view's edges in the graphic's frame.
    GraphicProperties frame = graphic->getProperties();
    if (position)
        frame.getPosition().translate(position->x, position->y);
    Position corner;
    float width = 0, height = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(corner, width, height);
    // Positive, because update checked the graphic first. With the graphic at 100, scale 2 and a
    // view starting at 0, viewLeft is -50.
    const float scale = frame.getScale().x;
    const float viewLeft = (corner.x - frame.getPosition().x) / scale;
    const float viewRight = (corner.x + width - frame.getPosition().x) / scale;
    if (viewLeft >= minLeft && viewRight <= maxRight)
        return;

    float m[16];
    frame.getMatrix(m);
    glPushMatrix();
    glMultMatrixf(m);
    if (viewLeft < minLeft)
        continueOutwards(*leftmost, -1, minLeft - viewLeft);
    if (viewRight > maxRight)
        continueOutwards(*rightmost, 1, viewRight - maxRight);
    glPopMatrix();
}

void Backdrop::continueOutwards(BitmapPicture& picture, int direction, float distance)
{
    const float step = picture.getProperties().getScale().x * picture.getWidth();
    Position& place = picture.getProperties().getPosition();
    const Position saved = place;
    const int mirror = picture.getMirror();
    // A handful of copies covers any zoom the camera reaches; the cap only guards the loop.
    const int copies = std::min(64, static_cast<int>(std::ceil(distance / step)));
    // Odd copies are flipped against the original, even ones match it. A step of 100 and a
    // distance of 250 give three copies, 100, 200 and 300 away from the saved place.
    for (int k = 1; k <= copies; ++k) {
        place.x = saved.x + direction * k * step;
        picture.setMirror(k % 2 ? mirror ^ BitmapPicture::MirrorLeftRight : mirror);
        picture.draw();
    }
    place = saved;
    picture.setMirror(mirror);
}
