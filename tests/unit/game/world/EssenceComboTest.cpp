/*
 * Feeds essences one at a time to a combo on a simulated clock and checks which stay in its
 * places, what the score gains and what is drawn. An essence flies to its place first, so runs
 * score as frames pass; tests that want a score at once call closeCombo and then scoreCombo. The
 * score belongs to the Level singleton and carries over, so gains are taken as differences.
 * Essence keeps shared state too, set up before the first essence and shut down after the combo is
 * gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/TextPicture.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"

namespace {

constexpr int E = Essence::Earth;
constexpr int W = Essence::Water;
constexpr int A = Essence::Air;

struct EssenceComboTest : GlContextTest {
    GameObject listener;
    std::unique_ptr<EssenceCombo> combo;
    uint32_t ticks = 100000;

    void SetUp() override
    {
        GlContextTest::SetUp();
        manualSoundSystem();
        testing::internal::CaptureStdout();
        Essence::init(&listener, "tests/fixtures/data/soundPools.tid");
        combo = std::make_unique<EssenceCombo>();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        // The combo goes first, while the image and pools its essences use still exist.
        combo.reset();
        Essence::shutdown();
    }

    int score() const { return Level::getInstance()->getScore()->getValue(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            combo->update(ticks += 33);
    }
    // Hands an essence over and lets it fly to its place; the points it scored, if any.
    int arrive(int type)
    {
        // The 40 frames are 1320 ms, enough for the flight and the scoring but less than the 67
        // frames a points text lasts, so callers can still look at the text.
        const int before = score();
        combo->add(new Essence(type));
        frames(40);
        return score() - before;
    }
    // The types in the places, oldest first.
    std::vector<int> parked() const
    {
        // The slots list has the newest essence in front and null for an empty place; inserting at
        // the beginning turns the order round.
        std::vector<int> types;
        for (Essence* e : combo->getSlots())
            if (e)
                types.insert(types.begin(), e->getType());
        return types;
    }
};

bool sameColor(const Color& a, const Color& b)
{
    return a.equals(b);
}

} // namespace

// A run of n equal types earns 100 times n cubed: three give 2700, four 6400, five 12500. Earth,
// water, air played twice earns 27000, more than the 21600 of that rule. One odd essence does not
// close a run: in the first case the earth after three waters scores nothing, the water after it
// does.
TEST_F(EssenceComboTest, WorkedExamples)
{
    const Color white(1, 1, 1, 1), gold(0.94f, 0.89f, 0.15f, 1), orange(0.93f, 0.33f, 0.09f, 1),
        green(0.10f, 0.87f, 0.08f, 1);
    struct Case {
        std::vector<int> arrivals;
        int points;
        Color color;
        std::vector<int> left;
        int length, current, previous;
    };
    // After the types left come the length and the last two types of the run in progress, -1
    // standing for none. In the third case the sixth earth makes the first five score and starts a
    // new run of length 1.
    for (const Case& c : {Case{{W, W, W, E, W}, 2700, white, {E, W}, 2, W, E},
                          Case{{E, W, A, E, W, A}, 27000, gold, {}, 0, -1, -1},
                          Case{{E, E, E, E, E, E}, 12500, orange, {E}, 1, E, -1},
                          Case{{E, E, E, E, W, A}, 6400, green, {W, A}, 2, A, W}}) {
        combo = std::make_unique<EssenceCombo>();
        std::vector<int> scored;
        for (int type : c.arrivals)
            scored.push_back(arrive(type));
        const std::vector<int> once(c.arrivals.size() - 1, 0);
        EXPECT_EQ(std::vector<int>(scored.begin(), scored.end() - 1), once)
            << "only the last arrival scores";
        EXPECT_EQ(scored.back(), c.points);
        ASSERT_EQ(combo->getTexts().size(), 1u);
        const TextPicture* text = combo->getTexts().front();
        EXPECT_EQ(text->getText(), "+" + std::to_string(c.points));
        EXPECT_TRUE(sameColor(text->getTextColor(), c.color)) << c.points;
        EXPECT_EQ(parked(), c.left) << c.points;
        EXPECT_EQ(combo->getComboLength(), c.length) << c.points;
        EXPECT_EQ(combo->getCurrentType(), c.current) << c.points;
        EXPECT_EQ(combo->getPreviousType(), c.previous) << c.points;
    }
}

TEST_F(EssenceComboTest, TheEndOfALevelCashesInWhatIsLeft)
{
    // The first pass takes the two earths for 800, the second the water for 100. The loop ends
    // because scoreCombo empties the places at once, without waiting for a frame.
    for (int type : {E, E, W})
        arrive(type);
    std::vector<int> cashed;
    while (!combo->isEmpty()) {
        const int before = score();
        combo->closeCombo();
        combo->scoreCombo();
        cashed.push_back(score() - before);
    }
    EXPECT_EQ(cashed, (std::vector<int>{800, 100}));
}

TEST_F(EssenceComboTest, PlacesFillFromTheFarEnd)
{
    EXPECT_TRUE(combo->isEmpty());
    auto* older = new Essence(E);
    auto* newer = new Essence(W);
    combo->add(older);
    combo->add(newer);
    EXPECT_FALSE(combo->isEmpty());
    // No frame has run, so the newer essence is still at the start of its flight, yet both have
    // their places: the older at x 625 - 33 * 5 = 460, the newer at 493.
    const std::list<Essence*> slots = combo->getSlots();
    EXPECT_EQ(std::vector<Essence*>(slots.begin(), slots.end()),
              (std::vector<Essence*>{nullptr, nullptr, nullptr, nullptr, newer, older}));
    EXPECT_EQ(newer->getState(), Essence::Flying);
    EXPECT_TRUE(newer->getPosition()->equals(Position(635, 83)));
    EXPECT_EQ(newer->getGraphic()->getProperties().getScale().x, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(combo->placeX(i), 625 - 33 * i);
}

// The essence cells draw a bubble 78 pixels across with its ink: parked essences sit side
// by side in the row, each in its own place.
TEST_F(EssenceComboTest, ParkedEssencesSitSideBySideWithoutOverlapping)
{
    for (int type : {E, E, E, E, W})
        arrive(type);
    ASSERT_EQ(parked(), (std::vector<int>{E, E, E, E, W})) << "five parked, no combo closed";
    const std::list<Essence*> slots = combo->getSlots();
    // Five of six places are taken and the front one is empty; skipping it makes row[i] the
    // essence of place i + 1 and keeps null out of the loop.
    const std::vector<Essence*> row(std::next(slots.begin()), slots.end());
    for (size_t i = 0; i < row.size(); ++i) {
        // With neighbours exactly 33 pixels apart, the scale may be at most about 0.42.
        const float width = 78 * row[i]->getGraphic()->getProperties().getScale().x;
        EXPECT_NEAR(row[i]->getPosition()->x, combo->placeX(static_cast<int>(i) + 1), 5) << "in its own place";
        if (i == 0)
            continue;
        const Position& a = *row[i - 1]->getPosition();
        const Position& b = *row[i]->getPosition();
        EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), width) << "places " << i - 1 << " and " << i;
    }
}

TEST_F(EssenceComboTest, ASeventhEssencePushesTheOldestOut)
{
    // No frame runs between the adds, so the lists show what add alone does: all[0] loses its slot
    // but stays a child, which makes seven children for six slots.
    std::vector<Essence*> all;
    for (int i = 0; i < 7; ++i) {
        all.push_back(new Essence(i % 2 ? W : E));
        combo->add(all.back());
    }
    const std::list<Essence*> slots = combo->getSlots();
    EXPECT_EQ(slots.front(), all[6]);
    EXPECT_EQ(slots.back(), all[1]);
    const std::list<GameObject*> children = combo->getChildren();
    EXPECT_EQ(children.front(), all[0]) << "still drawn where it stood";
    EXPECT_EQ(children.size(), 7u);
}

TEST_F(EssenceComboTest, ThePointsTextRisesAndIsGoneAfter67Frames)
{
    arrive(E);
    combo->closeCombo();
    combo->scoreCombo();
    ASSERT_EQ(combo->getTexts().size(), 1u);
    TextPicture* text = combo->getTexts().front();
    // Each frame takes 0.0225 of alpha: 1.5 - 67 * 0.0225 = -0.0075, so frame 67 is the first with
    // nothing left to see. The next one removes the text, and the pointer must not be used after
    // that.
    EXPECT_FLOAT_EQ(text->getProperties().getAlpha(), 1.5f);
    frames(67);
    ASSERT_EQ(combo->getTexts().size(), 1u);
    EXPECT_NEAR(text->getProperties().getPosition().y, 67 * 1.5f, 1e-3);
    EXPECT_LE(text->getProperties().getAlpha(), 0);
    EXPECT_GT(text->getProperties().getAlpha() + 0.0225f, 0) << "it was still visible a frame ago";
    frames(1);
    EXPECT_TRUE(combo->getTexts().empty());
}

// The end of a level scores what is left in one frame: each text keeps a line of its own.
TEST_F(EssenceComboTest, PointsTextsScoredTogetherStandOneAboveTheOther)
{
    for (int type : {E, E, W})
        arrive(type);
    while (!combo->isEmpty()) {
        combo->closeCombo();
        combo->scoreCombo();
    }
    for (int frame = 1; frame <= 30; ++frame) {
        frames(1);
        const std::list<TextPicture*>& texts = combo->getTexts();
        ASSERT_EQ(texts.size(), 2u);
        const TextPicture& older = *texts.front();
        const TextPicture& newer = *texts.back();
        EXPECT_FLOAT_EQ(newer.getProperties().getPosition().y, frame * 1.5f) << "the newest rises from the bar";
        EXPECT_GE(older.getProperties().getPosition().y, newer.getProperties().getPosition().y + newer.getTextHeight())
            << older.getText() << " over " << newer.getText() << ", frame " << frame;
    }
}

TEST_F(EssenceComboTest, ScoredEssencesBurstInTurnAndLeave)
{
    for (int type : {E, E, E, W, E})
        arrive(type);
    // Lets the three earths scored by the last arrival burst and leave, so that the counts below
    // concern the water alone.
    frames(40);
    ASSERT_EQ(parked(), (std::vector<int>{W, E}));
    combo->closeCombo();
    ASSERT_EQ(combo->getComboLength(), 1) << "water then earth: a run starting alone";
    // Collected before scoreCombo, which takes the water out of its slot.
    std::vector<Essence*> leaving;
    for (Essence* e : combo->getSlots())
        if (e)
            leaving.insert(leaving.begin(), e);
    combo->scoreCombo();
    ASSERT_EQ(combo->getScored().size(), 1u);
    frames(1);
    EXPECT_EQ(leaving.front()->getState(), Essence::Bursting);
    const size_t before = combo->getChildren().size();
    frames(60);
    EXPECT_TRUE(combo->getScored().empty());
    EXPECT_EQ(combo->getChildren().size(), before - 1);
}
