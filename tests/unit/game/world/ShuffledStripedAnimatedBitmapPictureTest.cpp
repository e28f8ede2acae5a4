/*
 * Checks an animation that shows the cells of a bitmap strip in random order, taking list
 * positions from a bag that holds one full round. Strip ties together the cell list, the sheet,
 * the animation and the graphic that owns it. The tests pick frames one after another, or swap the
 * list under the animation, and then look at the position shown and at what is left in the bag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "game/world/ShuffledStripedAnimatedBitmapPicture.h"
#include "support/GlContext.h"

namespace {

// A strip six cells wide; a size is enough for the cell arithmetic, no texture is needed.
struct Strip {
    Strip(int count) : cells(count)
    {
        std::iota(cells.begin(), cells.end(), 0);
        sheet.setWidth(6 * 10);
        // Rows are rounded up: 10 cells give (10 + 5) / 6 = 2 rows, so a height of 20.
        sheet.setHeight(10 * ((count + 5) / 6));
        owner.addPicture(&animation);
    }
    // One pick, then a draw, so that the picture knows which frame is on screen.
    int pickAndDraw()
    {
        animation.nextFrame();
        animation.draw();
        return animation.getFrame();
    }

    // Members are initialised in this order, so cells must stay above animation, whose initialiser
    // reads its data and size.
    std::vector<int> cells;
    BitmapPicture sheet{"", GraphicProperties(), nullptr, 0};
    ShuffledStripedAnimatedBitmapPicture animation{&sheet, 10, 10, 10, false, cells.data(),
                                                   static_cast<int>(cells.size())};
    Graphic owner{{}, GraphicProperties(), nullptr};
};

} // namespace

using ShuffledStripedAnimatedBitmapPictureTest = GlContextTest;

TEST_F(ShuffledStripedAnimatedBitmapPictureTest, ShowsEveryFrameOncePerRoundNeverTwiceInARow)
{
    Strip strip(6);
    int previous = strip.animation.getFrame();
    strip.animation.draw();
    for (int round = 0; round < 200; ++round) {
        std::vector<int> shown;
        for (int pick = 0; pick < 6; ++pick) {
            const int frame = strip.pickAndDraw();
            // This also covers the seam between rounds, where a freshly filled bag holds the frame
            // still on screen.
            ASSERT_NE(frame, previous) << "round " << round << " pick " << pick;
            previous = frame;
            shown.push_back(frame);
        }
        std::sort(shown.begin(), shown.end());
        ASSERT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "round " << round;
    }
}

TEST_F(ShuffledStripedAnimatedBitmapPictureTest, BothDirectionsPickAtRandom)
{
    Strip strip(6);
    strip.animation.draw();
    std::vector<int> shown;
    for (int pick = 0; pick < 6; ++pick) {
        // Even picks go forward and odd ones back, yet both empty the same bag, so six picks still
        // give each position once.
        pick % 2 ? strip.animation.previousFrame() : strip.animation.nextFrame();
        strip.animation.draw();
        shown.push_back(strip.animation.getFrame());
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ShuffledStripedAnimatedBitmapPictureTest, NewListKeepsThePositionAndStartsAFullRound)
{
    Strip strip(10);
    strip.animation.setFrame(4);
    // The new list holds cells 1 to 9, but a frame is a position in the list: 4 stays valid, and
    // the bag gets all nine positions.
    strip.animation.setFrames(strip.cells.data() + 1, 9);
    EXPECT_EQ(strip.animation.getFrame(), 4);
    EXPECT_EQ(strip.animation.getBag(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ShuffledStripedAnimatedBitmapPictureTest, PositionBeyondAShorterListIsReplacedAtOnce)
{
    // Ten cells shown at position 9, then a nine-cell list: position 9 would point past it.
    Strip strip(10);
    strip.animation.setFrame(9);
    strip.animation.draw();
    strip.animation.setFrames(strip.cells.data(), 9);
    EXPECT_GE(strip.animation.getFrame(), 0);
    EXPECT_LT(strip.animation.getFrame(), 9);
    // The replacement was itself a pick from the new round, which leaves 9 - 1 = 8.
    EXPECT_EQ(strip.animation.getBag().size(), 8u);
}

TEST_F(ShuffledStripedAnimatedBitmapPictureTest, OneFrameListRepeatsItsFrameInsteadOfHanging)
{
    Strip strip(1);
    strip.animation.draw();
    // With a single position the rule against repeats cannot be met, so it gives way.
    for (int pick = 0; pick < 3; ++pick)
        EXPECT_EQ(strip.pickAndDraw(), 0);
}
