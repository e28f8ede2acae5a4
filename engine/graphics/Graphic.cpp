#include "engine/graphics/Graphic.h"

#include <GL/gl.h>

#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"

Graphic::Graphic(const std::list<Picture*>& pictures, const GraphicProperties& properties, Shape* shape)
    : pictures(pictures), shape(shape), properties(properties), appliedReference(properties.reference)
{
    // An unknown bitmap id yields no picture; a hole in the list would only crash drawing.
    this->pictures.remove(nullptr);
}

Graphic::~Graphic()
{
    delete shape;
}

void Graphic::addPicture(Picture* picture)
{
    if (!picture)
        return;
    pictures.push_back(picture);
    picture->setOwner(this);
    picturesNeedSort = true;
}

void Graphic::sortPictures()
{
    // list::sort is stable: equal depths keep their order.
    pictures.sort([](const Picture* a, const Picture* b) {
        return a->getProperties().getDepth() < b->getProperties().getDepth();
    });
    picturesNeedSort = false;
}

void Graphic::draw()
{
    if (picturesNeedSort)
        sortPictures();
    float m[16];
    properties.getMatrix(m);
    glPushMatrix();
    glMultMatrixf(m);
    const Position& ref = properties.reference;
    for (Picture* picture : pictures) {
        // A new reference point moves the first picture drawn after the change, once.
        if (ref.differs(appliedReference)) {
            picture->getProperties().getPosition().subtract(ref);
            appliedReference = ref;
        }
        picture->draw();
    }
    glPopMatrix();
}

Shape* Graphic::getWorldShape() const
{
    float m[16];
    properties.getMatrix(m);
    glPushMatrix();
    glMultMatrixf(m);
    Shape* world = new Shape();
    if (usePictureShapes || !shape) {
        for (const Picture* picture : pictures) {
            Shape* outline = picture->getWorldShape();
            if (outline)
                for (const Polygon& polygon : outline->getPolygons())
                    world->addPolygon(polygon);
            delete outline;
        }
    } else {
        shape->appendUnderModelView(*world);
    }
    glPopMatrix();
    return world;
}
