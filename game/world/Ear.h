#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "game/world/ShuffledStripedAnimatedBitmapPicture.h"
#include "game/world/TidalGameObject.h"

class Essence;
class PitchedSound;

// The catching puppet on the hero boat's deck: it hops to each essence the boat collects,
// jumps up to it, swallows it and hands it on to the combo bar, then hops back on deck.
class Ear : public TidalGameObject {
public:
    // What the ear is doing; each state has its own pictures.
    enum State { HopLeft = 1, HopRight = 2, CatchLeft = 3, CatchRight = 4, Jump = 5, Idle = 6 };

    Ear();
    ~Ear() override;
    void update(uint32_t ticks) override;

    void setEnabled(bool flag) { enabled = flag; }
    bool isEnabled() const { return enabled; }
    void addEssence(Essence* essence) { essences.push_back(essence); }
    void applyState();

    int getState() const { return state; }
    const std::list<Essence*>& getEssences() const { return essences; }
    Essence* getTarget() const { return target; }
    float getRunDistance() const { return runDistance; }
    float getJumpHeight() const { return jumpHeight; }
    float getSpeed() const { return speed; }
    int getCatchDuration() const { return catchDuration; }
    PitchedSound* getWoosh() const { return woosh.get(); }

    // Where the ear rests on the deck and how far it may stray from the middle.
    static constexpr float restHeight = 81;
    static constexpr float reach = 70;

private:
    // One of the four pairs of part animations: hop, catch, jump and idle.
    struct Parts {
        StripedAnimatedBitmapPicture* first;
        StripedAnimatedBitmapPicture* second;
    };

    void plan();
    void hopStep();
    void jumpStep();
    void catchStep(uint32_t ticks);
    void startCatch(uint32_t ticks);
    void finishCatch();
    void endHop();
    Parts partsOf(int s);
    float x() const;
    float y() const;

    int state = Idle;
    int appliedState = 0;
    bool enabled = true;
    std::list<Essence*> essences;
    Essence* target = nullptr;
    float runDistance = 0;
    float runLeft = 0;
    float jumpHeight = 0;
    float jumpLeft = 0;
    int runFrameBase = 0;
    float speed = 30;
    int catchDuration;
    uint32_t catchStart = 0;
    Position catchOffset;
    std::unique_ptr<PitchedSound> woosh;

    std::vector<int> bodyFrames;
    std::vector<int> partFrames;
    BitmapPicture bodyImage;
    BitmapPicture hopBackImage;
    BitmapPicture hopFrontImage;
    BitmapPicture jumpArmsImage;
    BitmapPicture jumpLegsImage;
    BitmapPicture catchLeftImage;
    BitmapPicture catchRightImage;
    BitmapPicture idleArmsImage;
    BitmapPicture idleLegsImage;
    ShuffledStripedAnimatedBitmapPicture body;
    StripedAnimatedBitmapPicture hopBack;
    StripedAnimatedBitmapPicture hopFront;
    StripedAnimatedBitmapPicture jumpArms;
    StripedAnimatedBitmapPicture jumpLegs;
    StripedAnimatedBitmapPicture catchLeft;
    StripedAnimatedBitmapPicture catchRight;
    StripedAnimatedBitmapPicture idleArms;
    StripedAnimatedBitmapPicture idleLegs;
    std::unique_ptr<Graphic> ownGraphic;
};
