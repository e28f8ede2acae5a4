#pragma once

#include <list>
#include <string>

#include "engine/graphics/GraphicProperties.h"

class Picture;
class Shape;

// A placed group of pictures: what a GameObject draws.
class Graphic {
public:
    // Owns the shape (may be null), not the pictures.
    Graphic(const std::list<Picture*>& pictures, const GraphicProperties& properties, Shape* shape);
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;
    virtual ~Graphic();
    // Draws the pictures in ascending depth inside this graphic's transform.
    virtual void draw();
    virtual std::string getClassName() const { return "Graphic"; }

    void addPicture(Picture* picture);
    std::list<Picture*>& getPictures() { return pictures; }
    GraphicProperties& getProperties() { return properties; }
    const GraphicProperties& getProperties() const { return properties; }
    void setProperties(const GraphicProperties& p) { properties = p; }
    // World outline under the current model-view matrix times this graphic's transform, owned
    // by the caller: the pictures' outlines, or the graphic's own shape when it has one and
    // usePictureShapes is off. The matrix stack is left as found.
    Shape* getWorldShape() const;
    bool getUsePictureShapes() const { return usePictureShapes; }
    void setUsePictureShapes(bool flag) { usePictureShapes = flag; }
    Shape* getShape() const { return shape; }

protected:
    void sortPictures();

    bool usePictureShapes = true;
    std::list<Picture*> pictures;
    Shape* shape = nullptr;
    GraphicProperties properties;
    Position appliedReference;
    bool picturesNeedSort = true;
};
