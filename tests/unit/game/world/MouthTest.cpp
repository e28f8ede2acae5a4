/*
 * Checks how the singer's body, arms and legs are chosen and placed for a lean and a voice level.
 * Each test sets both through pose and then inspects the parts: file shown, cell drawn, placement,
 * mirroring and texture. Lean 2 is the front view, 1 and 3 are the three-quarter views and 0 is a
 * profile. Several tests compare texture names across poses, since bitmaps that drop out of view
 * give up their texture while unchanged ones must keep it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "PuppetArt.h"
#include "game/world/Mouth.h"
#include "support/GlContext.h"

namespace {

// Compares only the end of the path, so the folder does not matter. The length check comes first
// because the unsigned subtraction would wrap around for a path shorter than the file name.
bool shows(const StripedAnimatedBitmapPicture* animation, const std::string& file)
{
    const std::string& path = animation->getBitmap()->getPath();
    return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
}

// The strip cell an animation drew last, from its cell origin.
int drawnCell(const StripedAnimatedBitmapPicture* animation, int columns)
{
    const Position& origin = animation->getCellOrigin();
    const Position& size = animation->getCellSize();
    // Rounded because a float quotient can land just under a whole number, which a plain cast
    // would cut to the previous cell. Row 2 and column 1 of three columns give cell 7.
    const int column = static_cast<int>(std::lround(origin.x / size.x));
    const int row = static_cast<int>(std::lround(origin.y / size.y));
    return row * columns + column;
}

// A positive depth puts the limb in front of the body, a negative one behind it.
struct Limb {
    float x, y, depth;
    int mirror;
};

void expectLimb(StripedAnimatedBitmapPicture* limb, const Limb& expected, const char* what)
{
    const GraphicProperties& p = limb->getProperties();
    EXPECT_FLOAT_EQ(p.getPosition().x, expected.x) << what;
    EXPECT_FLOAT_EQ(p.getPosition().y, expected.y) << what;
    EXPECT_FLOAT_EQ(p.getDepth(), expected.depth) << what;
    EXPECT_EQ(limb->getBitmap()->getMirror(), expected.mirror) << what;
}

} // namespace

class MouthTest : public GlContextTest {
protected:
    void SetUp() override
    {
        // The base class goes first so that the GL context exists before the mouth is built.
        GlContextTest::SetUp();
        mouth = std::make_unique<Mouth>();
    }

    void pose(int lean, int voiceLevel)
    {
        mouth->setLean(lean);
        mouth->setVoiceLevel(voiceLevel);
        mouth->applyPose();
    }

    // Declared before the mouth, so it is constructed earlier and destroyed later.
    PuppetArt art;
    std::unique_ptr<Mouth> mouth;
};

TEST_F(MouthTest, FrontViewSingingShowsTheMiddleColumnWithArmsAroundTheBody)
{
    pose(2, 1);
    std::set<int> cells;
    // The body plays its cells shuffled, so the test collects about three seconds of frames in a
    // set and ignores their order. Voice level 1 selects the middle of three columns: row x 3 + 1
    // for rows 0 to 5.
    for (uint32_t frame = 0; frame < 90; ++frame) {
        mouth->update(frame * 33);
        cells.insert(drawnCell(mouth->getBody(), 3));
    }
    EXPECT_TRUE(shows(mouth->getBody(), "mouth_body_02.png"));
    EXPECT_EQ(cells, (std::set<int>{1, 4, 7, 10, 13, 16}));
    EXPECT_TRUE(shows(mouth->getLegs(), "mouth_legs_idle_face.png"));
    expectLimb(mouth->getLeftArm(), {36, 3, 0.1f, 0}, "left arm in front");
    expectLimb(mouth->getRightArm(), {-35, 5, -0.1f, 0}, "right arm behind");
    EXPECT_EQ(mouth->getBody()->getBitmap()->getMirror(), 0);
    EXPECT_EQ(mouth->getLegs()->getBitmap()->getMirror(), 0);
}

TEST_F(MouthTest, TurningFromOneThreeQuarterViewToTheOtherMirrorsAndSwapsTheArms)
{
    pose(1, 0);
    BitmapPicture* side = mouth->getBody()->getBitmap();
    const unsigned sideTexture = side->getTexture();
    // Without a texture here, the later comparison would pass on two zeros.
    ASSERT_NE(sideTexture, 0u);
    const unsigned names = BitmapPicture::getLastTextureName();

    pose(3, 0);
    EXPECT_EQ(mouth->getBody()->getBitmap(), side);
    EXPECT_EQ(side->getTexture(), sideTexture);
    // The unchanged last name rules out a texture that was deleted and created again under the
    // same number.
    EXPECT_EQ(BitmapPicture::getLastTextureName(), names) << "no texture was reloaded";
    EXPECT_EQ(side->getMirror(), 1);
    expectLimb(mouth->getLeftArm(), {40, 5, -0.1f, 1}, "left arm now behind");
    expectLimb(mouth->getRightArm(), {-30, 5, 0.1f, 0}, "right arm now in front");
    EXPECT_TRUE(shows(mouth->getLegs(), "mouth_legs_idle_34.png"));
    EXPECT_EQ(mouth->getLegs()->getBitmap()->getMirror(), 0);
}

TEST_F(MouthTest, UnknownVoiceLevelKeepsTheBodyAndUnknownLeanChangesNothing)
{
    pose(0, 2);
    ShuffledStripedAnimatedBitmapPicture* body = mouth->getBody();
    pose(0, 3);
    EXPECT_EQ(mouth->getBody(), body);

    // Neither value is known, so body, legs and arms must all remain as lean 0 left them.
    pose(5, 3);
    EXPECT_EQ(mouth->getBody(), body);
    EXPECT_TRUE(shows(mouth->getLegs(), "mouth_legs_idle_profile.png"));
    expectLimb(mouth->getLeftArm(), {20, 0, 0.1f, 0}, "left arm of lean 0");
    expectLimb(mouth->getRightArm(), {15, 5, -0.1f, 0}, "right arm of lean 0");
    EXPECT_FLOAT_EQ(body->getProperties().getPosition().x, -5);
    EXPECT_FLOAT_EQ(body->getProperties().getScale().x, 0.8f);
}

TEST_F(MouthTest, UnchangedPoseMovesNoTextureAndStillListsTheFourParts)
{
    pose(4, 1);
    const unsigned names = BitmapPicture::getLastTextureName();
    const unsigned bodyTexture = mouth->getBody()->getBitmap()->getTexture();
    const unsigned legsTexture = mouth->getLegs()->getBitmap()->getTexture();
    mouth->applyPose();
    EXPECT_EQ(BitmapPicture::getLastTextureName(), names);
    EXPECT_EQ(mouth->getBody()->getBitmap()->getTexture(), bodyTexture);
    EXPECT_EQ(mouth->getLegs()->getBitmap()->getTexture(), legsTexture);
    EXPECT_NE(bodyTexture, 0u);
    EXPECT_NE(legsTexture, 0u);
    // The list is compared in order and by pointer, so a part added twice by the second applyPose
    // would fail here.
    const std::list<Picture*> expected{mouth->getBody(), mouth->getLeftArm(), mouth->getRightArm(),
                                       mouth->getLegs()};
    EXPECT_EQ(mouth->getGraphic()->getPictures(), expected);
}

TEST_F(MouthTest, NewLegsGoOnFromTheOldLegsPositionAndSwapTextures)
{
    pose(2, 0);
    StripedAnimatedBitmapPicture* front = mouth->getLegs();
    // An arbitrary frame away from the start, so that legs beginning again at 0 would be noticed.
    front->setFrame(17);
    pose(0, 0);
    StripedAnimatedBitmapPicture* profile = mouth->getLegs();
    ASSERT_NE(profile, front);
    EXPECT_EQ(profile->getFrame(), 17);
    EXPECT_EQ(profile->getBitmap()->getMirror(), 1);
    EXPECT_EQ(front->getBitmap()->getTexture(), 0u) << "the front legs are no longer shown";
    EXPECT_NE(profile->getBitmap()->getTexture(), 0u);
}

TEST_F(MouthTest, FrontAndSideBodiesTakeTurnsHoldingATexture)
{
    pose(2, 0);
    BitmapPicture* front = mouth->getBody()->getBitmap();
    pose(1, 0);
    BitmapPicture* side = mouth->getBody()->getBitmap();
    EXPECT_EQ(front->getTexture(), 0u);
    EXPECT_NE(side->getTexture(), 0u);
    // The bitmap first seen at voice level 0 gets its texture back at level 2, so the front bodies
    // of both levels share it.
    pose(2, 2);
    EXPECT_EQ(side->getTexture(), 0u);
    EXPECT_NE(front->getTexture(), 0u);
}
