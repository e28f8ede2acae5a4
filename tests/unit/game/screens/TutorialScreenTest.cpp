/*
 * Runs three static functions of the tutorial screen on tables of input and expected result, so no
 * screen object, window or sound is needed. One finds the pitch a series of readings settles on,
 * one turns a typed character into the text a name takes, and one tidies a name for display.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "game/screens/TutorialScreen.h"

TEST(TutorialSettle, FindsWhereElevenReadingsFell)
{
    struct Case { int start; std::vector<int> readings; int expected; };
    // A value is held until a reading lies more than 5 from it. In the first row 40 and then 52
    // replace it, and eleven readings near 52 follow. In the fourth, eleven near 100 end the
    // search, so 200 is not looked at. Distance is from the held value, not the last reading: 4 to
    // -4 keeps 0.
    const Case cases[] = {
        {0, {40, 52, 51, 50, 53, 52, 51, 52, 50, 51, 52, 53, 51}, 52},
        {0, {}, 0},
        {0, {30, 60, 90}, 90},               // never settles: the last change
        {100, {102, 98, 104, 96, 101, 99, 100, 103, 97, 101, 102, 200}, 100},
        {0, {3, 4, -4}, 0},                  // all within 5 of the start
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialScreen::settle(c.start, c.readings), c.expected);
}

TEST(TutorialKeys, TypeTheCharacterTheLayoutGives)
{
    struct Case { uint16_t character; const char* typed; };
    // A capital lies 0x20 below its small letter, so 0xc9 gives 0xe9. 0x1e9 must give nothing,
    // although its low byte is 0xe9.
    const Case cases[] = {
        {'a', "a"}, {'q', "q"}, {'w', "w"}, {'z', "z"}, {'m', "m"}, {'0', "0"}, {'9', "9"},
        {' ', " "}, {'M', "m"}, {'A', "a"}, {'Z', "z"},
        // The accented letters of French, in Latin-1, a capital as its small letter.
        {0xe9, "\xe9"}, {0xe8, "\xe8"}, {0xea, "\xea"}, {0xeb, "\xeb"}, {0xe0, "\xe0"}, {0xe2, "\xe2"},
        {0xe4, "\xe4"}, {0xee, "\xee"}, {0xef, "\xef"}, {0xf4, "\xf4"}, {0xf6, "\xf6"}, {0xf9, "\xf9"},
        {0xfb, "\xfb"}, {0xfc, "\xfc"}, {0xe7, "\xe7"}, {0xc9, "\xe9"}, {0xc8, "\xe8"}, {0xca, "\xea"},
        {0xcb, "\xeb"}, {0xc0, "\xe0"}, {0xc2, "\xe2"}, {0xc4, "\xe4"}, {0xce, "\xee"}, {0xcf, "\xef"},
        {0xd4, "\xf4"}, {0xd6, "\xf6"}, {0xd9, "\xf9"}, {0xdb, "\xfb"}, {0xdc, "\xfc"}, {0xc7, "\xe7"},
        // Nothing else: punctuation, other letters, control characters, keys that type nothing.
        {',', ""}, {';', ""}, {'&', ""}, {0x20ac, ""}, {'\r', ""}, {'\b', ""}, {0, ""},
        {'@', ""}, {'[', ""}, {'`', ""}, {'{', ""}, {0xf1, ""}, {0xd1, ""}, {0xdf, ""}, {0xff, ""},
        {0xe6, ""}, {0xc6, ""}, {0xf7, ""}, {0xd7, ""}, {0xe1, ""}, {0x153, ""}, {0x1e9, ""}, {0xa0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialScreen::typedText(c.character), c.typed) << c.character;
}

TEST(TutorialName, IsTidiedForThePanel)
{
    struct Case { const char* raw; const char* shown; };
    // Only one leading space goes, and a name left empty becomes a single space.
    const Case cases[] = {
        {" ", " "}, {"", " "}, {" b", "b"}, {"abcdefghijk", "abcdefghij"}, {"  x", " x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialScreen::tidyName(c.raw), c.shown) << c.raw;
}
