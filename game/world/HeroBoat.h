#pragma once

#include <memory>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "game/world/CollisionDummy.h"
#include "game/world/Ear.h"
#include "game/world/Mouth.h"
#include "game/world/PolygonPicture.h"
#include "game/world/TidalGameObject.h"

class FloatMovement;
class Obstacle;

// The player's boat. Never steered: it floats on the sea, is carried by the sung waves,
// collects the essences it touches and bounces off obstacles and pirate ships.
class HeroBoat : public TidalGameObject {
public:
    HeroBoat();
    ~HeroBoat() override;
    void update(uint32_t ticks) override;
    void onCollision(GameObject* other, Position p1, Position p2, Position p3, Position p4) override;
    std::string getClassName() const override { return "HeroBoat"; }

    void setLineColor(const Color& c) { hullPicture.setLineColor(c); }
    void setFillColor(const Color& c) { hullPicture.setFillColor(c); }
    Mouth* getMouth() { return &mouth; }
    Ear* getEar() { return &ear; }
    CollisionDummy* getHullProxy() const { return hullProxy.get(); }
    TidalGameObject* getHull() const { return hull.get(); }
    const PolygonPicture& getHullPicture() const { return hullPicture; }

    // The mouth's pose for a horizontal speed: 0 fast left ... 2 still ... 4 fast right.
    static int leanFor(float speed);
    // How far the boat with its puppets reaches above its position: the top of its outline.
    static constexpr float figureHeight = 150;
    // How far the drawn boat reaches to either side of its position, its ear included when
    // the boat tilts by 20 degrees. The boat keeps this far from each end of the level, so
    // that the view, which never leaves the level, shows all of it there.
    static constexpr float figureReach = 130;

private:
    void collect(TidalGameObject* essence);
    void bounce(GameObject* other, const Position& p1, const Position& p2);
    // The horizontal size of the touching edge, or a negative value when there is none.
    float contactWidth(GameObject* other, const Position& p1, const Position& p2);
    float massRatio(const GameObject* other) const;
    void drawWithChildren(uint32_t ticks);

    PolygonPicture hullPicture;
    Mouth mouth;
    Ear ear;
    std::unique_ptr<FloatMovement> floatMovement;
    std::unique_ptr<Graphic> hullGraphic;
    std::unique_ptr<TidalGameObject> hull;
    std::unique_ptr<CollisionDummy> hullProxy;
    std::unique_ptr<Shape> outline;
    std::unique_ptr<Graphic> boatGraphic;
};
