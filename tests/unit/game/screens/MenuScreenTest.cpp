/*
 * Checks where the two tides of the menu are sent, from the god's x and a random offset, at a few
 * positions on both sides of the screen's middle.
 */
#include <gtest/gtest.h>

#include "game/screens/MenuScreen.h"

TEST(MenuTide, RisesBesideTheSurferAndRunsAcross)
{
    struct Case { float god; int r; Position a, b; };
    // The first target lies 80 beyond the god, away from x 512 and held within 0 to 1024: 40 - 80
    // gives 0.
    const Case cases[] = {
        {600, 100, {680, 110}, {100, 120}},
        {40, 100, {0, 110}, {612, 120}},
        {1000, 0, {1024, 110}, {0, 120}},
        {511, 511, {431, 110}, {1023, 120}},
    };
    for (const Case& c : cases) {
        Position a, b;
        MenuScreen::tideTargets(c.god, c.r, 10, 20, a, b);
        EXPECT_FLOAT_EQ(a.x, c.a.x) << c.god;
        EXPECT_FLOAT_EQ(a.y, c.a.y);
        EXPECT_FLOAT_EQ(b.x, c.b.x) << c.god;
        EXPECT_FLOAT_EQ(b.y, c.b.y);
    }
}
