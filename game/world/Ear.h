#pragma once

#include <list>
#include <memory>

#include "engine/graphics/Graphic.h"
#include "game/world/TidalGameObject.h"

class Essence;

// The catching puppet on the boat's deck: it receives the essences the boat collects.
class Ear : public TidalGameObject {
public:
    Ear() : ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
    {
        setGraphic(ownGraphic.get());
        setPosition(Position(0, 0));
    }

    void addEssence(Essence* essence) { essences.push_back(essence); }
    const std::list<Essence*>& getEssences() const { return essences; }
    void setEnabled(bool flag) { enabled = flag; }
    bool isEnabled() const { return enabled; }

private:
    std::list<Essence*> essences;
    bool enabled = true;
    std::unique_ptr<Graphic> ownGraphic;
};
