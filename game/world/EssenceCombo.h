#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"
#include "game/world/SplineMovement.h"
#include "game/world/TidalGameObject.h"

class Essence;
class Graphic;
class PitchedSound;
class TextPicture;

// The row of six places at the bottom of the display where collected essences line up.
// Runs of essences make combos; a combo ends at six essences or when the player goes back
// to the element of the run before, and is then scored into the level's score.
// Place 0 is the entry end (right), place 5 the far end (left, the oldest essence).
class EssenceCombo : public TidalGameObject {
public:
    static constexpr int placeCount = 6;

    EssenceCombo();
    ~EssenceCombo() override;
    void update(uint32_t ticks) override;

    // Takes a collected essence in: it flies along the spline to the next free place.
    void add(Essence* essence);
    bool isEmpty() const;
    // The places, entry end first; null for a free place.
    std::list<Essence*> getSlots() const { return slots; }
    // Measures the combo to be scored from the far end into the combo length.
    void closeCombo();
    // Scores that many essences from the far end and sends them out.
    void scoreCombo();
    // Points of the combo at the far end; a combo whose last essence alone starts a second
    // run is scored without it (the length shrinks by one).
    int computePoints();

    int getComboLength() const { return comboLength; }
    int getCurrentType() const { return currentType; }
    int getPreviousType() const { return previousType; }
    const std::list<Essence*>& getScored() const { return scored; }
    const std::list<TextPicture*>& getTexts() const { return texts; }
    // Where place i stands, 0 being the entry end.
    float placeX(int i) const;

    // The rules on the element types read from the far end, oldest first, up to the first
    // free place.
    static int measureCombo(const std::vector<int>& types);
    static int pointsFor(const std::vector<int>& types, int& length);
    static Color pointsColor(int points);

private:
    // The combo rule on an arrival; true when the combo ends here and has been scored.
    bool arrive(int type);
    void updatePlaces();
    void updateScored(uint32_t ticks);
    void updateTexts();
    void stackTexts();
    std::vector<int> farEndTypes() const;

    std::list<Essence*> slots;
    std::list<Essence*> scored;
    SplineMovement spline;
    int spacing = 165;
    int comboLength = 0;
    std::list<TextPicture*> texts;
    std::unique_ptr<PitchedSound> popSound;
    int currentType = -1;
    int previousType = -1;
    uint32_t scoreTicks = 0;
    std::unique_ptr<Graphic> ownGraphic;
};
