/*
 * Checks how Console turns text into what the terminal receives: Latin-1 converted to the
 * terminal's character set, and control characters written out as visible escapes. The tests that
 * change the locale variable or redirect std::cout put them back, since both are shared by the
 * whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "engine/core/Console.h"

TEST(Console, WritesLatin1TextInTheTerminalsCharacterSet)
{
    struct Case { const char* text; const char* codeset; const char* written; };
    // The literals are split because a hex escape swallows every hex digit after it: "\xe9cif"
    // would read the c as part of the number. An unknown character set leaves the bytes as they
    // are.
    const Case cases[] = {
        {"Le r\xe9" "cif aux \xeelots", "UTF-8", "Le r\xc3\xa9" "cif aux \xc3\xaelots"},
        {"\xe0 \xe7" "a \xff", "UTF-8", "\xc3\xa0 \xc3\xa7" "a \xc3\xbf"},
        {"plain words", "UTF-8", "plain words"},
        {"", "UTF-8", ""},
        {"cr\xe9\xe9", "ISO-8859-1", "cr\xe9\xe9"},
        {"cr\xe9\xe9", "ISO-8859-15", "cr\xe9\xe9"},
        // The C locale: bytes pass through as they are.
        {"cr\xe9\xe9", "ANSI_X3.4-1968", "cr\xe9\xe9"},
        {"cr\xe9\xe9", "NO-SUCH-SET", "cr\xe9\xe9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Console::fromLatin1(c.text, c.codeset), c.written) << c.text << " in " << c.codeset;
}

TEST(Console, ReadsTheCharacterSetFromTheEnvironment)
{
    struct Case { const char* locale; const char* codeset; };
    // A locale that does not exist gives the same answer as the C locale.
    const Case cases[] = {{"C.UTF-8", "UTF-8"}, {"C", "ANSI_X3.4-1968"}, {"xx_NOWHERE", "ANSI_X3.4-1968"}};
    const char* saved = std::getenv("LC_ALL");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string kept = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(Console::localeCodeset(), c.codeset) << c.locale;
    }
    if (saved)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// What a file says reaches the terminal as text, never as a command to it.
TEST(Console, WritesControlCharactersOut)
{
    struct Case { std::string text; std::string written; };
    // The text with a zero byte is given its length, 3; otherwise the string would end after the
    // "a". Tab and newline are the control characters that stay.
    const Case cases[] = {
        {"Vague\x9b" "2J", "Vague\\x9B2J"},                 // C1's one-byte command start
        {"Titre\x1b]0;pris\x07", "Titre\\x1B]0;pris\\x07"}, // retitling the window
        {std::string("a\0b", 3), "a\\x00b"},
        {"retour\rchariot\x7f", "retour\\x0Dchariot\\x7F"},
        {"tab\tet fin\n", "tab\tet fin\n"},
        {"\xa0\xe9t\xe9 \xff", "\xa0\xe9t\xe9 \xff"},       // Latin-1 letters stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(Console::visible(c.text), c.written) << c.written;
    // Printed lines pass through it.
    std::ostringstream caught;
    // Swaps the buffer behind std::cout. It has to be put back before `caught` is destroyed, or
    // std::cout would write into a dead buffer.
    std::streambuf* console = std::cout.rdbuf(caught.rdbuf());
    Console::print("Vague\x1b[2J");
    std::cout.rdbuf(console);
    EXPECT_EQ(caught.str().find('\x1b'), std::string::npos);
    EXPECT_NE(caught.str().find("Vague\\x1B[2J"), std::string::npos);
}
