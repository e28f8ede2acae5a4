#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "game/screens/TutorialScreen.h"

TEST(TutorialSettle, FindsWhereElevenReadingsFell)
{
    struct Case { int start; std::vector<int> readings; int expected; };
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
    const Case cases[] = {
        {'a', "a"}, {'q', "q"}, {'w', "w"}, {'z', "z"}, {'m', "m"}, {'0', "0"}, {'9', "9"},
        {' ', " "}, {'M', "m"}, {'A', "a"}, {'Z', "z"},
        // Nothing else: punctuation, accents, control characters, keys that type nothing.
        {',', ""}, {';', ""}, {'&', ""}, {0xe9, ""}, {0x20ac, ""}, {'\r', ""}, {'\b', ""}, {0, ""},
        {'@', ""}, {'[', ""}, {'`', ""}, {'{', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialScreen::typedText(c.character), c.typed) << c.character;
}

TEST(TutorialName, IsTidiedForThePanel)
{
    struct Case { const char* raw; const char* shown; };
    const Case cases[] = {
        {" ", " "}, {"", " "}, {" b", "b"}, {"abcdefghijk", "abcdefghij"}, {"  x", " x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialScreen::tidyName(c.raw), c.shown) << c.raw;
}
