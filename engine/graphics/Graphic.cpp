#include "engine/graphics/Graphic.h"

#include "engine/graphics/Shape.h"

Graphic::Graphic(const std::list<Picture*>& pictures, const GraphicProperties& properties, Shape* shape)
    : pictures(pictures), shape(shape), properties(properties), appliedReference(properties.reference)
{
}

Graphic::~Graphic()
{
    delete shape;
}

void Graphic::addPicture(Picture* picture)
{
    pictures.push_back(picture);
    picturesNeedSort = true;
}

void Graphic::draw()
{
}
