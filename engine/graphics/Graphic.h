#pragma once

#include <list>
#include <string>

#include "engine/graphics/GraphicProperties.h"

class Picture;
class Shape;

// A placed group of pictures: what a GameObject draws.
class Graphic {
public:
    Graphic(const std::list<Picture*>& pictures, const GraphicProperties& properties, Shape* shape);
    virtual ~Graphic();
    virtual void draw();
    virtual std::string getClassName() const { return "Graphic"; }

    void addPicture(Picture* picture);
    std::list<Picture*>& getPictures() { return pictures; }
    GraphicProperties& getProperties() { return properties; }
    void setProperties(const GraphicProperties& p) { properties = p; }

protected:
    bool usePictureShapes = true;
    std::list<Picture*> pictures;
    Shape* shape = nullptr;
    GraphicProperties properties;
    Position appliedReference;
    bool picturesNeedSort = true;
};
