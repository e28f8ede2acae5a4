#pragma once

#include <string>

#include "engine/core/GameObject.h"

// Base of every object the game defines: an id from the data files, a per-frame update that
// moves the object and draws its graphic at its place, and an outline that can be the
// object's own shape turned with its graphic.
class TidalGameObject : public GameObject {
public:
    TidalGameObject() = default;
    ~TidalGameObject() override = default;
    // With useGraphicShape off: the own shape turned by the graphic's rotation and moved to the
    // object's position (no scale, no ancestors); null without a position, graphic or shape.
    Shape* getCollisionShape() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "TidalGameObject"; }

    std::string getId() const { return id; }
    void setId(const std::string& text) { id = text; }

private:
    void move();
    void drawGraphic();
    void updateChildren(uint32_t ticks);
    // T(position) * R(graphic rotation), times S(graphic scale) when scaled; parts the object
    // lacks are left out.
    GraphicProperties frame(bool scaled) const;

    std::string id;
};
