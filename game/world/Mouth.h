#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "game/world/ShuffledStripedAnimatedBitmapPicture.h"
#include "game/world/TidalGameObject.h"

// The singing puppet: its body shows how loud the player sings (voice level 0 to 2) and the
// whole figure turns from profile to front view and back (lean 0 to 4) as its owner says.
class Mouth : public TidalGameObject {
public:
    Mouth();
    ~Mouth() override;
    std::string getClassName() const override { return "Mouth"; }

    void setLean(int l) { lean = l; }
    void setVoiceLevel(int v) { voiceLevel = v; }
    int getLean() const { return lean; }
    int getVoiceLevel() const { return voiceLevel; }
    // Shows the lean and voice level set last; the owner calls it after changing them.
    void applyPose();

    ShuffledStripedAnimatedBitmapPicture* getBody() const { return body; }
    StripedAnimatedBitmapPicture* getLegs() const { return legs; }
    StripedAnimatedBitmapPicture* getLeftArm() { return &leftArm; }
    StripedAnimatedBitmapPicture* getRightArm() { return &rightArm; }

private:
    // The three views a body and its legs can be drawn in.
    enum View { Front = 0, ThreeQuarter = 1, Profile = 2 };

    void showLimb(StripedAnimatedBitmapPicture& limb, float x, float y, float depth, bool mirrored);
    // Hands the texture over when a pose starts showing another image.
    static void swapTexture(BitmapPicture* shown, BitmapPicture* next);

    int lean = 2;
    int voiceLevel = 0;
    bool poseApplied = false;
    int appliedLean = 0;
    int appliedVoiceLevel = 0;

    BitmapPicture sideBodyImage;
    BitmapPicture frontBodyImage;
    BitmapPicture rightArmImage;
    BitmapPicture leftArmImage;
    BitmapPicture frontLegsImage;
    BitmapPicture threeQuarterLegsImage;
    BitmapPicture profileLegsImage;

    std::vector<int> limbFrames;
    // bodies[view][voice level]
    std::vector<std::vector<std::unique_ptr<ShuffledStripedAnimatedBitmapPicture>>> bodies;
    StripedAnimatedBitmapPicture leftArm;
    StripedAnimatedBitmapPicture rightArm;
    StripedAnimatedBitmapPicture frontLegs;
    StripedAnimatedBitmapPicture threeQuarterLegs;
    StripedAnimatedBitmapPicture profileLegs;

    ShuffledStripedAnimatedBitmapPicture* body = nullptr;
    StripedAnimatedBitmapPicture* legs = nullptr;
    std::unique_ptr<Graphic> ownGraphic;
};
