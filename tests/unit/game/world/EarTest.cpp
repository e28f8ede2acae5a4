/*
 * Drives the ear on a boat's deck frame by frame and checks how it hops, jumps, catches essences
 * and passes them to the level's combo bar. An essence is made a child of the boat and then queued
 * with the ear; updates with a rising tick count do the rest. Positions are in the boat's frame,
 * and the ear starts at the right end of the deck, x 70. An essence changes owner once it is
 * caught, so the teardown has to sort out which ones the fixture may still delete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PuppetArt.h"
#include "engine/core/GameManager.h"
#include "engine/sound/PitchedSound.h"
#include "game/world/Ear.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Level.h"
#include "support/GlContext.h"

namespace {

bool shows(const Picture* picture, const std::string& file)
{
    // The cast gives null for any other kind of picture, and for null itself, so both count as not
    // showing the file.
    const auto* animation = dynamic_cast<const StripedAnimatedBitmapPicture*>(picture);
    if (!animation)
        return false;
    const std::string& path = animation->getBitmap()->getPath();
    // Compares only the end of the path, so the folder does not matter. The size check comes first
    // because the unsigned subtraction would wrap round for a path shorter than the name.
    return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
}

bool showsPart(Ear& ear, const std::string& file)
{
    const std::list<Picture*>& shown = ear.getGraphic()->getPictures();
    return std::any_of(shown.begin(), shown.end(), [&](const Picture* p) { return shows(p, file); });
}

} // namespace

// The ear on a boat's deck, as the hero boat carries it.
class EarTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        // The pan test counts on the camera being at 0, so that the boat's x is also its place on
        // the screen.
        GameManager::getInstance()->setCamera(0, 0);
        boat.setGraphic(&boatGraphic);
        boat.setPosition(Position(512, 300));
        ear = std::make_unique<Ear>();
        ear->setPosition(Position(Ear::reach, Ear::restHeight));
        boat.addChild(ear.get());
    }

    void TearDown() override
    {
        ear.reset();
        // The combo bar owns the essences it was handed.
        for (auto& e : made)
            if (e->getParent() == Level::getInstance()->getEssenceCombo())
                e.release();
        // Has to come after the loop, which compares parents with this level's combo bar.
        Level::destroy();
    }

    // A collected essence: a child of the boat at (x, y) in the boat's frame, handed to the ear.
    Essence* collect(float x, float y)
    {
        made.push_back(std::make_unique<Essence>(2));
        Essence* e = made.back().get();
        // The catch scales the essence's graphic, so an essence without one gets an empty graphic,
        // kept alive by the fixture.
        if (!e->getGraphic()) {
            graphics.push_back(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr));
            e->setGraphic(graphics.back().get());
        }
        e->setPosition(Position(x, y));
        // The essence joins the boat before the ear hears of it, so its position is already in the
        // frame the ear works in.
        boat.addChild(e);
        ear->addEssence(e);
        return e;
    }

    void frame()
    {
        ticks += 33;
        // The ear receives the running tick count, not the length of the step.
        ear->update(ticks);
    }

    // Runs frames until the ear leaves `state` (at most `limit` frames); returns the count.
    int framesIn(int state, int limit = 200)
    {
        int n = 0;
        // The limit ends the loop even if the state never changes.
        while (ear->getState() == state && n < limit) {
            frame();
            ++n;
        }
        return n;
    }

    // Frames until the essence being caught has gone to the combo bar.
    void catchAll(int limit = 400)
    {
        for (int n = 0; n < limit && !ear->getEssences().empty(); ++n)
            frame();
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on after
        // the call.
        ASSERT_TRUE(ear->getEssences().empty());
    }

    bool inComboBar(Essence* e)
    {
        const auto slots = Level::getInstance()->getEssenceCombo()->getSlots();
        return std::find(slots.begin(), slots.end(), e) != slots.end();
    }

    float earX() const { return ear->getPosition()->x; }
    float earY() const { return ear->getPosition()->y; }

    PuppetArt art;
    Graphic boatGraphic{{}, GraphicProperties(), nullptr};
    // Members are destroyed in reverse order: the remaining essences first, then their graphics,
    // and the boat after both.
    TidalGameObject boat;
    std::unique_ptr<Ear> ear;
    std::vector<std::unique_ptr<Graphic>> graphics;
    std::vector<std::unique_ptr<Essence>> made;
    uint32_t ticks = 1000;
};

TEST_F(EarTest, RestsIdleWithTheIdlePictures)
{
    EXPECT_EQ(ear->getState(), Ear::Idle);
    EXPECT_EQ(ear->getCatchDuration(), 666);
    EXPECT_EQ(ear->getGraphic()->getPictures().size(), 3u);
    for (const char* file : {"ear_body.png", "ear_idle_arms.png", "ear_idle_legs.png"})
        EXPECT_TRUE(showsPart(*ear, file)) << file;
}

struct Plan {
    float x, y;
    // Signed: negative runs to the left, and 0 means no hop is needed.
    float runDistance;
    int firstState;
    float jumpHeight;
};

class EarPlanTest : public EarTest, public ::testing::WithParamInterface<Plan> {};

TEST_P(EarPlanTest, PlansItsHopAndJumpFromWhereTheEssenceIs)
{
    const Plan plan = GetParam();
    collect(plan.x, plan.y);
    frame();
    // A hop already moves the ear in this first frame, from 70 to 50 in the first plan, so its
    // position can be checked only when no run is planned.
    if (plan.runDistance == 0) {
        EXPECT_FLOAT_EQ(earX(), Ear::reach) << "no hop: the ear only turns";
    }
    EXPECT_FLOAT_EQ(ear->getRunDistance(), plan.runDistance);
    EXPECT_EQ(ear->getState(), plan.firstState);
    EXPECT_FLOAT_EQ(ear->getJumpHeight(), plan.jumpHeight);
}

INSTANTIATE_TEST_SUITE_P(Essences, EarPlanTest,
                         ::testing::Values(Plan{0, 50, -30, Ear::HopLeft, 0},    // stops 40 short
                                           Plan{100, 81, 0, Ear::CatchRight, 0}, // turns, catches
                                           Plan{-100, 81, -140, Ear::HopLeft, 0},  // to the deck's end
                                           Plan{30, 150, 0, Ear::Jump, 39}));    // straight up

TEST_F(EarTest, ShortHopThenCatchOnTheLeftWithoutJumping)
{
    Essence* e = collect(0, 50);
    frame();
    // The run of 30 takes two frames: 20 units in the air, then the last 10 to land at 40. The
    // state stays HopLeft on landing, and the catch begins one frame later.
    EXPECT_FLOAT_EQ(earX(), 50);
    EXPECT_GT(earY(), Ear::restHeight);
    frame();
    EXPECT_FLOAT_EQ(earX(), 40);
    EXPECT_FLOAT_EQ(earY(), Ear::restHeight);
    EXPECT_EQ(ear->getState(), Ear::HopLeft);
    frame();
    EXPECT_EQ(ear->getState(), Ear::CatchLeft);
    EXPECT_TRUE(showsPart(*ear, "ear_catch_left.png"));
    // The essence shrinks and is pulled in towards the ear.
    frame();
    const float scale = e->getGraphic()->getProperties().getScale().x;
    EXPECT_LT(scale, 1);
    // The distance to the ear shrinks with the scale: at a scale of 0.5 the essence, which began
    // 40 to the left of the ear, would be at 40 - 20 = 20.
    EXPECT_NEAR(e->getPosition()->x, earX() + scale * (0 - 40), 1e-3);
}

TEST_F(EarTest, AnEssenceBeyondTheDeckIsReachedByHoppingToItsEnd)
{
    collect(-100, 81);
    frame();
    // The 1 counts the frame above, which already began the hop.
    const int frames = 1 + framesIn(Ear::HopLeft);
    EXPECT_GT(frames, 2);
    EXPECT_NEAR(earX(), -Ear::reach, 1e-3);
    EXPECT_FLOAT_EQ(earY(), Ear::restHeight);
}

TEST_F(EarTest, HopPicturesStayOnTheirStripsOverSuccessiveHops)
{
    // Three long hops: the second plays the strips' second half, right up to their end.
    for (float x : {-100.0f, 100.0f, -100.0f}) {
        collect(x, 81);
        for (int n = 0; n < 300 && !ear->getEssences().empty(); ++n) {
            frame();
            for (Picture* p : ear->getGraphic()->getPictures()) {
                // The cast is unchecked and relies on the ear's pictures all being striped
                // animations.
                auto* animation = static_cast<StripedAnimatedBitmapPicture*>(p);
                ASSERT_LT(animation->getFrame(), animation->getFrameCount());
                ASSERT_GE(animation->getFrame(), 0);
            }
        }
    }
}

TEST_F(EarTest, JumpsUpToAHighEssenceAndDropsBackToTheDeck)
{
    collect(30, 150);
    frame();
    EXPECT_EQ(ear->getState(), Ear::Jump);
    EXPECT_TRUE(showsPart(*ear, "ear_jump_arms.png"));
    frame();
    // The second frame is the top of the jump. The catch starts on the next one, with the ear
    // already falling.
    EXPECT_FLOAT_EQ(earY(), Ear::restHeight + 39);
    EXPECT_EQ(ear->getState(), Ear::Jump);
    frame();
    EXPECT_EQ(ear->getState(), Ear::CatchRight);
    EXPECT_LT(earY(), Ear::restHeight + 39);
    catchAll();
    EXPECT_FLOAT_EQ(earY(), Ear::restHeight);
}

TEST_F(EarTest, TheWooshIsPannedByWhereTheBoatStandsOnTheScreen)
{
    // With the boat at the screen's left edge the pan is fully left; the ear's own 70 units to the
    // right must not shift it.
    boat.setPosition(Position(0, 300));
    collect(30, 81);
    frame();
    ASSERT_EQ(ear->getState(), Ear::CatchRight);
    EXPECT_FLOAT_EQ(ear->getWoosh()->getPan(), -1);
    EXPECT_FLOAT_EQ(ear->getWoosh()->getVolume(), 0.3f);
}

TEST_F(EarTest, CaughtEssenceLeavesTheBoatForTheComboBar)
{
    Essence* e = collect(0, 50);
    catchAll();
    EXPECT_EQ(e->getParent(), Level::getInstance()->getEssenceCombo());
    EXPECT_TRUE(inComboBar(e));
    EXPECT_EQ(ear->getTarget(), nullptr);
    EXPECT_EQ(ear->getState(), Ear::Idle);
}

TEST_F(EarTest, SecondEssenceWaitsUntilTheFirstIsInTheComboBar)
{
    Essence* first = collect(0, 50);
    Essence* second = collect(20, 60);
    while (!inComboBar(first)) {
        // The target may still be null, since the ear has had no update when the loop begins.
        ASSERT_EQ(ear->getTarget() == nullptr || ear->getTarget() == first, true);
        ASSERT_FALSE(inComboBar(second));
        frame();
    }
    EXPECT_EQ(ear->getEssences().size(), 1u);
    EXPECT_EQ(ear->getEssences().front(), second);
    // The second essence becomes the target only on the frame after the first one is handed over.
    frame();
    EXPECT_EQ(ear->getTarget(), second);
    catchAll();
    EXPECT_TRUE(inComboBar(second));
}

struct HopBack {
    float earX, essenceX;
    int stateAfterCatch;
    float restX;
};

class EarHopBackTest : public EarTest, public ::testing::WithParamInterface<HopBack> {};

TEST_P(EarHopBackTest, AnEarOffTheDeckHopsBackAfterItsCatch)
{
    const HopBack c = GetParam();
    // Moves the ear directly, without a hop, since the ear's own runs stop at 70.
    ear->getPosition()->setX(c.earX);
    Essence* e = collect(c.essenceX, 81);
    while (!inComboBar(e))
        frame();
    EXPECT_FLOAT_EQ(earX(), c.earX) << "the catch itself does not move the ear sideways";
    EXPECT_EQ(ear->getState(), c.stateAfterCatch);
    // In the Idle case this runs all 200 frames and shows that the ear stays where it is; in the
    // others it lasts until the hop of 10 units is over.
    framesIn(c.stateAfterCatch);
    EXPECT_NEAR(earX(), c.restX, 1e-3);
    EXPECT_EQ(ear->getState(), Ear::Idle);
}

// Each essence stands 40 units from the ear, so the ear catches it without hopping first.
INSTANTIATE_TEST_SUITE_P(Places, EarHopBackTest,
                         ::testing::Values(HopBack{-80, -40, Ear::HopRight, -70},
                                           HopBack{80, 40, Ear::HopLeft, 70},
                                           HopBack{0, 40, Ear::Idle, 0}));

TEST_F(EarTest, BodyNeverShowsACellOutsideItsListWhenTheListShrinks)
{
    // Hop and catch lists have ten cells, idle and jump nine: whatever position the body had
    // reached, the idle list must draw one of its own cells.
    for (int i = 0; i < 8; ++i) {
        // Alternating far ends gives a long hop and a catch each time, so the body enters the idle
        // list from varying positions.
        collect(i % 2 ? 100.0f : -100.0f, 81);
        catchAll();
        // Goes on past the catch, so the idle list itself is drawn and checked.
        for (int n = 0; n < 30; ++n) {
            frame();
            for (Picture* p : ear->getGraphic()->getPictures()) {
                auto* animation = static_cast<StripedAnimatedBitmapPicture*>(p);
                ASSERT_LT(animation->getFrame(), animation->getFrameCount());
            }
        }
    }
}

TEST_F(EarTest, DisabledEarKeepsStillAndLetsEssencesWait)
{
    ear->setEnabled(false);
    collect(0, 50);
    // Ten frames are plenty: an enabled ear would already have left its place on the first.
    for (int n = 0; n < 10; ++n)
        frame();
    EXPECT_EQ(ear->getState(), Ear::Idle);
    EXPECT_FLOAT_EQ(earX(), Ear::reach);
    EXPECT_FLOAT_EQ(earY(), Ear::restHeight);
    EXPECT_EQ(ear->getEssences().size(), 1u);
}
