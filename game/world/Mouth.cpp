/*
 * Draws a figure from a body, two arms and a pair of legs, chosen by a lean and a voice level. The
 * constructor builds nine body animations (three views by three levels) and three leg animations
 * up front. applyPose() then only repoints body and legs at the matching ones, moves and mirrors
 * the parts, and refills the graphic's picture list. Textures are kept just for the sheets on
 * show: the constructor loads the starting four, and a switch to another sheet unloads the old one
 * and loads the new.
 */
#include "game/world/Mouth.h"

namespace {

struct LimbPose {
    float x, y, depth;
    bool mirrored;
};

struct Pose {
    LimbPose left, right;
    // Indexes bodies, the leg table in applyPose() and the groups in the constructor, so all three
    // must keep the same order of views.
    int view;
    float bodyX, bodyY;
    bool bodyMirrored;
    bool legsMirrored;
};

// One row per lean, from profile facing left (0) over the front view (2) to profile facing
// right (4); the arms go behind the body on the side the figure turns away from.
const Pose poses[5] = {
    {{20, 0, 0.1f, false}, {15, 5, -0.1f, false}, 2, -5, 0, false, true},
    {{40, 5, 0.1f, false}, {-20, 5, -0.1f, false}, 1, 5, 0, false, true},
    {{36, 3, 0.1f, false}, {-35, 5, -0.1f, false}, 0, 0, 0, false, false},
    {{40, 5, -0.1f, true}, {-30, 5, 0.1f, false}, 1, 5, 0, true, false},
    {{25, 0, -0.1f, true}, {-22, 2, 0.1f, false}, 2, 5, 0, true, false},
};

const int bodyFrameCount = 6;

BitmapPicture image(const char* path, float refX, float refY)
{
    GraphicProperties properties;
    properties.setReference(refX, refY);
    return BitmapPicture(path, properties, nullptr, 0);
}

std::vector<int> consecutive(int count)
{
    std::vector<int> cells(count);
    for (int i = 0; i < count; ++i)
        cells[i] = i;
    return cells;
}

// One column of a body strip: the cells start, start + step, ... for the six frames.
std::vector<int> column(int start, int step)
{
    std::vector<int> cells(bodyFrameCount);
    for (int i = 0; i < bodyFrameCount; ++i)
        cells[i] = start + i * step;
    return cells;
}

// The run first to first + count - 1 must stay inside cells: the left arm's 7 and 51 end at index
// 57, the last of the 58 in limbFrames.
StripedAnimatedBitmapPicture limb(BitmapPicture* sheet, float size, float cellHeight,
                                  const std::vector<int>& cells, int first, int count)
{
    return StripedAnimatedBitmapPicture(sheet, size, cellHeight, 12, true, cells.data() + first,
                                        count);
}

} // namespace

// Members are built in the order the class declares them, so the images and limbFrames exist
// before the limbs that take pointers to them.
Mouth::Mouth()
    : sideBodyImage(image("./res/img/mouth/mouth_body_01.png", 40, 42.5f)),
      frontBodyImage(image("./res/img/mouth/mouth_body_02.png", 40, 42.5f)),
      rightArmImage(image("./res/img/mouth/mouth_right_arm.png", 18, 30)),
      leftArmImage(image("./res/img/mouth/mouth_left_arm.png", 48, 50)),
      frontLegsImage(image("./res/img/mouth/mouth_legs_idle_face.png", 24, 29)),
      threeQuarterLegsImage(image("./res/img/mouth/mouth_legs_idle_34.png", 9, 29)),
      profileLegsImage(image("./res/img/mouth/mouth_legs_idle_profile.png", 6, 29)),
      limbFrames(consecutive(58)),
      leftArm(limb(&leftArmImage, 78, 78, limbFrames, 7, 51)),
      rightArm(limb(&rightArmImage, 30, 30, limbFrames, 7, 44)),
      frontLegs(limb(&frontLegsImage, 48, 19, limbFrames, 0, 51)),
      threeQuarterLegs(limb(&threeQuarterLegsImage, 25, 19, limbFrames, 0, 51)),
      profileLegs(limb(&profileLegsImage, 18, 22, limbFrames, 0, 51))
{
    // Front strip: three cells a row, one column per voice level; the side strip holds the
    // profile in its first three columns and the three-quarter view in the last three.
    struct Group {
        BitmapPicture* sheet;
        int firstColumn;
        int columns;
        float scale;
    };
    const Group groups[3] = {{&frontBodyImage, 0, 3, 1}, {&sideBodyImage, 3, 6, 1},
                             {&sideBodyImage, 0, 6, 0.8f}};
    bodies.resize(3);
    for (int view = 0; view < 3; ++view) {
        for (int level = 0; level < 3; ++level) {
            const Group& g = groups[view];
            // For view 1 at level 2 the start is 3 + 2 = 5 and the step 6, which gives cells 5,
            // 11, 17, 23, 29 and 35.
            const std::vector<int> cells = column(g.firstColumn + level, g.columns);
            auto animation = std::make_unique<ShuffledStripedAnimatedBitmapPicture>(
                g.sheet, 80, 85, 10, true, cells.data(), bodyFrameCount);
            animation->getProperties().setScale(g.scale, g.scale);
            bodies[view].push_back(std::move(animation));
        }
    }
    for (StripedAnimatedBitmapPicture* l : {&frontLegs, &threeQuarterLegs, &profileLegs})
        l->getProperties().setDepth(-0.1f);
    body = bodies[0][0].get();
    legs = &frontLegs;

    setPosition(Position(0, 0));
    ownGraphic = std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr);
    setGraphic(ownGraphic.get());
    for (Picture* p : std::initializer_list<Picture*>{body, &leftArm, &rightArm, legs})
        graphic->addPicture(p);
    // These are the sheets behind the four pictures just added; swapTexture() counts on the shown
    // sheet being the loaded one.
    for (BitmapPicture* sheet : {&frontBodyImage, &leftArmImage, &rightArmImage, &frontLegsImage})
        sheet->loadTexture();
}

Mouth::~Mouth() = default;

void Mouth::applyPose()
{
    // poseApplied forces the first call through even when lean and level equal the starting values
    // of the applied fields.
    if (!poseApplied || lean != appliedLean || voiceLevel != appliedVoiceLevel) {
        // A lean outside 0 to 4 leaves the figure as it was, yet is recorded below as applied, so
        // it costs nothing more until lean or level changes.
        if (lean >= 0 && lean <= 4) {
            const Pose& pose = poses[lean];
            showLimb(leftArm, pose.left.x, pose.left.y, pose.left.depth, pose.left.mirrored);
            showLimb(rightArm, pose.right.x, pose.right.y, pose.right.depth, pose.right.mirrored);

            // Taken before body is repointed, because the swap below needs the old image as well
            // as the new one.
            BitmapPicture* shownBody = body->getBitmap();
            if (voiceLevel >= 0 && voiceLevel <= 2)
                body = bodies[pose.view][voiceLevel].get();
            body->getProperties().setPosition(pose.bodyX, pose.bodyY);
            // The mirror flag sits on the image, which several animations share, so it is written
            // for both cases: lean 1 must clear what lean 3 set.
            body->getBitmap()->setMirror(pose.bodyMirrored ? 1 : 0);
            swapTexture(shownBody, body->getBitmap());

            // The new legs go on where the old ones were, so a turn does not restart the step.
            const int step = legs->getFrame();
            BitmapPicture* shownLegs = legs->getBitmap();
            StripedAnimatedBitmapPicture* const views[3] = {&frontLegs, &threeQuarterLegs,
                                                            &profileLegs};
            legs = views[pose.view];
            legs->getBitmap()->setMirror(pose.legsMirrored ? 1 : 0);
            swapTexture(shownLegs, legs->getBitmap());
            legs->setFrame(step);
        }
        poseApplied = true;
        appliedLean = lean;
        appliedVoiceLevel = voiceLevel;
    }
    // body and legs may point to other pictures by now; without emptying the list the former ones
    // would still be drawn.
    graphic->getPictures().clear();
    for (Picture* p : std::initializer_list<Picture*>{body, &leftArm, &rightArm, legs})
        graphic->addPicture(p);
}

void Mouth::showLimb(StripedAnimatedBitmapPicture& limb, float x, float y, float depth,
                     bool mirrored)
{
    limb.getProperties().setPosition(x, y);
    limb.getProperties().setDepth(depth);
    limb.getBitmap()->setMirror(mirrored ? 1 : 0);
}

void Mouth::swapTexture(BitmapPicture* shown, BitmapPicture* next)
{
    // The three-quarter and profile bodies share one sheet, and a new voice level keeps the sheet
    // too; the texture then stays loaded.
    if (shown == next)
        return;
    shown->unloadTexture();
    next->loadTexture();
}
