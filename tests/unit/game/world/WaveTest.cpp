#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/Wave.h"

namespace {

// A wave grown straight up to `height`, then let go.
Wave releasedAt(float height)
{
    Wave wave(500);
    wave.setTarget(Position(500, height));
    while (wave.getPosition().y != height)
        wave.update();
    wave.release();
    return wave;
}

// Heights after each released update, until the wave finishes (or a safety limit).
std::vector<float> decayOf(Wave& wave)
{
    std::vector<float> heights;
    while (wave.getState() != Wave::Finished && heights.size() < 2000) {
        wave.update();
        heights.push_back(wave.getPosition().y);
    }
    return heights;
}

} // namespace

TEST(Wave, StartsFlatAndGrowing)
{
    Wave wave(300);
    EXPECT_EQ(wave.getState(), Wave::Growing);
    EXPECT_EQ(wave.getPosition().x, 300);
    EXPECT_EQ(wave.getPosition().y, 0);
    EXPECT_EQ(wave.evaluate(300).y, 0);
}

TEST(Wave, CrestClosesInByALogarithmicStep)
{
    struct Case { float distance; float expectedHeight; const char* why; };
    const Case cases[] = {
        {100, 4 * std::log(100.0f), "about 18.42 at a distance of 100"},
        {240, 4 * std::log(240.0f), "about 21.9 at 240"},
        {5, 5, "4 ln 5 = 6.44 reaches the target: it jumps onto it"},
        {1, 0, "at a distance of exactly 1 the step is 0"},
        {0.5f, 4 * std::log(0.5f), "below 1 the step is negative: the crest backs away"},
    };
    for (const Case& c : cases) {
        Wave wave(200);
        wave.setTarget(Position(200, c.distance));
        wave.update();
        EXPECT_NEAR(wave.getPosition().y, c.expectedHeight, 1e-4) << c.why;
        EXPECT_FLOAT_EQ(wave.getPosition().x, 200) << c.why;
    }

    Wave diagonal(0);
    diagonal.setTarget(Position(60, 80));
    diagonal.update();
    const float step = 4 * std::log(100.0f);
    EXPECT_NEAR(diagonal.getPosition().x, 0.6f * step, 1e-4);
    EXPECT_NEAR(diagonal.getPosition().y, 0.8f * step, 1e-4);
}

// A loud wave is no faster a ride: sung above 250 its crest moves sideways at most 3 units a
// frame and rises at most 9, less the taller it is sung, from its birth on.
TEST(Wave, ATallWaveMovesAndRisesSlowerTheTallerItIsSung)
{
    struct Case { float height; float distance; float expectedX; const char* why; };
    const Case cases[] = {
        {200, 1000, 4 * std::log(1000.0f), "a wave of 200 strides 4 ln d"},
        {250, 1000, 4 * std::log(1000.0f), "250 is the tallest wave at full pace"},
        {250.5f, 1000, 3 * 250 / 250.5f, "just taller, it is held to 3 a frame"},
        {500, 1000, 1.5f, "twice as tall, 1.5 a frame"},
        {750, -1000, -1.0f, "three times as tall, 1, to the left as well"},
        {300, 2, 2, "a step onto a near target is not held back"},
    };
    for (const Case& c : cases) {
        Wave wave(0);
        wave.setTarget(Position(0, c.height));
        while (wave.getPosition().y != c.height)
            wave.update();
        wave.setTarget(Position(c.distance, c.height));
        wave.update();
        EXPECT_NEAR(wave.getPosition().x, c.expectedX, 1e-3) << c.why;
        EXPECT_FLOAT_EQ(wave.getPosition().y, c.height) << c.why;
    }

    struct Rise { float from; float to; float expectedY; const char* why; };
    const Rise rises[] = {
        {0, 250, 4 * std::log(250.0f), "a song's wave rises 4 ln d in its first frame"},
        {0, 720, 9 * 250 / 720.0f, "a shout's fresh wave rises 3.1 a frame, and throws no boat"},
        {100, 500, 100 + 4.5f, "a small wave sung louder is heavy at once"},
        {500, 100, 500 - 4.5f, "and falls as slowly while it is still that tall"},
    };
    for (const Rise& r : rises) {
        Wave wave(0);
        wave.setTarget(Position(0, r.to));
        wave.getPosition().y = r.from;
        wave.update();
        EXPECT_NEAR(wave.getPosition().y, r.expectedY, 1e-3) << r.why;
    }
}

TEST(Wave, ReleasedAt100SwingsThroughZeroAndFinishesAfterASmallTurn)
{
    Wave wave = releasedAt(100);
    const std::vector<float> h = decayOf(wave);
    ASSERT_EQ(wave.getState(), Wave::Finished);
    EXPECT_FLOAT_EQ(h[0], 100) << "the first released frame keeps the height";
    EXPECT_NEAR(h[1], 100 * std::sin(0.1) / 0.1, 1e-3) << "about 99.8 in the second";

    // Update k (from 1) uses the decay time 0.1 (k - 1): the first negative height comes
    // with the first decay time above pi, 3.2, in update 33.
    size_t firstNegative = 0;
    while (h[firstNegative] >= 0)
        ++firstNegative;
    EXPECT_EQ(firstNegative + 1, 33u);

    // Every turn before the last zero crossing but one stayed at 4 or more in size; the
    // last turn was below 4, and the wave ends at the crossing right after it.
    std::vector<float> turns;
    for (size_t i = 1; i + 1 < h.size(); ++i)
        if ((h[i] - h[i - 1]) * (h[i + 1] - h[i]) < 0)
            turns.push_back(h[i]);
    ASSERT_GE(turns.size(), 2u);
    EXPECT_LT(std::fabs(turns.back()), 4);
    for (size_t i = 0; i + 1 < turns.size(); ++i)
        EXPECT_GE(std::fabs(turns[i]), 4) << "turn " << i;
    EXPECT_TRUE((h[h.size() - 2] > 0) != (h.back() > 0)) << "it ends at a zero crossing";
}

TEST(Wave, ReleasedBelow4FinishesAtItsFirstZeroCrossing)
{
    Wave wave = releasedAt(3);
    const std::vector<float> h = decayOf(wave);
    ASSERT_EQ(wave.getState(), Wave::Finished);
    EXPECT_EQ(h.size(), 33u);
    EXPECT_LT(h.back(), 0);
    EXPECT_GT(h[h.size() - 2], 0);
}

TEST(Wave, FinishedWaveStaysFinished)
{
    Wave wave = releasedAt(3);
    decayOf(wave);
    const float height = wave.getPosition().y;
    wave.update();
    EXPECT_EQ(wave.getState(), Wave::Finished);
    EXPECT_EQ(wave.getPosition().y, height);
}

TEST(Wave, ShapeIsABumpUnderTheCrest)
{
    Wave wave(400);
    wave.setTarget(Position(400, 60));
    for (int i = 0; i < 10; ++i)
        wave.update();
    wave.computeSpline();
    ASSERT_FLOAT_EQ(wave.getPosition().y, 60);
    const float w = 0.6666f * 60;
    // The curve swells a little above the crest between the two top points.
    EXPECT_GE(wave.evaluate(400).y, 60);
    EXPECT_LE(wave.evaluate(400).y, 60 * 1.3);
    EXPECT_EQ(wave.evaluate(400 - 3 * w - 0.5).y, 0) << "nothing left of point 0";
    EXPECT_EQ(wave.evaluate(400 + 3 * w + 0.5).y, 0) << "nothing right of point 7";
    EXPECT_NEAR(wave.evaluate(400 - 2.5 * w).y, 0, 1.0) << "the feet lie flat";
    EXPECT_GT(wave.evaluate(400 - w).y, 10);
    EXPECT_LT(wave.evaluate(400 - w).y, wave.evaluate(400).y);
}

TEST(Wave, HeightZeroContributesNothing)
{
    struct Case { float targetHeight; bool release; };
    const Case cases[] = {{0, false}, {0, true}};
    for (const Case& c : cases) {
        Wave wave(250);
        wave.setTarget(Position(250, c.targetHeight));
        wave.update();
        if (c.release) {
            wave.release();
            wave.update();
        }
        wave.computeSpline();
        for (const double x : {249.0, 250.0, 251.0}) {
            const Position p = wave.evaluate(x);
            EXPECT_EQ(p.y, 0) << "at " << x;
            EXPECT_FALSE(std::isnan(p.y));
        }
    }
}

TEST(Wave, CopyStartsItsOwnDecay)
{
    Wave wave = releasedAt(50);
    for (int i = 0; i < 5; ++i)
        wave.update();
    const float height = wave.getPosition().y;
    Wave copy(wave);
    EXPECT_EQ(copy.getState(), Wave::Released);
    EXPECT_EQ(copy.getPosition().y, height);
    copy.update();
    EXPECT_EQ(copy.getPosition().y, height) << "decay time back at 0: the height is kept";
}

// A flank that dips below the sea or bulges before it climbs makes a valley where a floating
// boat comes to rest beside a held wave: each side must climb steadily from the wave's end to
// the crest, whatever the height and wherever the ripple is.
TEST(Wave, EachFlankClimbsSteadilyFromItsEndToTheCrest)
{
    for (const float height : {30.0f, 110.0f, 200.0f, 400.0f}) {
        Wave wave(1000);
        wave.setTarget(Position(1000, height));
        for (int frame = 0; frame < 120; ++frame) {
            wave.update();
            wave.computeSpline();
            const float crest = wave.getPosition().y;
            if (crest != height)
                continue;
            const float reach = 3 * 0.6666f * crest;
            float lastLeft = 0, lastRight = 0;
            for (float d = reach; d >= 0.3f * crest; d -= 0.5f) {
                const float left = wave.evaluate(1000 - d).y;
                const float right = wave.evaluate(1000 + d).y;
                ASSERT_GE(left, lastLeft - 1e-3f) << "height " << height << ", frame " << frame << ", " << d << " left of the crest";
                ASSERT_GE(right, lastRight - 1e-3f) << "height " << height << ", frame " << frame << ", " << d << " right of the crest";
                lastLeft = left;
                lastRight = right;
            }
        }
    }
}
