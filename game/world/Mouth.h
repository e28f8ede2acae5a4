#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Graphic.h"
#include "game/world/TidalGameObject.h"

// The singing puppet on the boat: it leans as its owner says.
class Mouth : public TidalGameObject {
public:
    Mouth() : ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
    {
        setGraphic(ownGraphic.get());
        setPosition(Position(0, 0));
    }
    std::string getClassName() const override { return "Mouth"; }

    void setLean(int l) { lean = l; }
    void setVoiceLevel(int v) { voiceLevel = v; }
    int getLean() const { return lean; }
    int getVoiceLevel() const { return voiceLevel; }
    void applyPose() {}

private:
    int lean = 2;
    int voiceLevel = 0;
    std::unique_ptr<Graphic> ownGraphic;
};
