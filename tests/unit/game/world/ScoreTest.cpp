/*
 * Adds points to a score and takes them away, checking that the label's text follows at once and
 * its reference point after an update.
 */
#include <gtest/gtest.h>

#include "game/world/Score.h"
#include "support/GlContext.h"
#include "unit/game/world/HudFiles.h"

namespace {

struct ScoreTest : GlContextTest {
    HudFiles files;
};

} // namespace

TEST_F(ScoreTest, PointsAreShownRightAlignedOnThePosition)
{
    Score score;
    score.add(250);
    score.add(-50);
    EXPECT_EQ(score.getValue(), 200);
    EXPECT_EQ(score.getLabel().getText(), "200");
    score.update(0);
    EXPECT_FALSE(score.getLabel().isDirty());
    const float narrow = score.getLabel().getTextWidth();
    EXPECT_GT(narrow, 0);
    EXPECT_FLOAT_EQ(score.getLabel().getProperties().getReference().x, narrow);

    // 200 and 99800 make six digits; the reference must grow with the text to hold its right edge
    // in place.
    score.add(99800);
    score.update(33);
    EXPECT_EQ(score.getLabel().getText(), "100000");
    const float wide = score.getLabel().getTextWidth();
    EXPECT_GT(wide, narrow);
    EXPECT_FLOAT_EQ(score.getLabel().getProperties().getReference().x, wide)
        << "the last digit stays where it was";

    score.add(-100300);
    EXPECT_EQ(score.getLabel().getText(), "-300");
}
