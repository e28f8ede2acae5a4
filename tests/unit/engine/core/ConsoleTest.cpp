#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Console.h"

TEST(Console, WritesLatin1TextInTheTerminalsCharacterSet)
{
    struct Case { const char* text; const char* codeset; const char* written; };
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
    const Case cases[] = {{"C.UTF-8", "UTF-8"}, {"C", "ANSI_X3.4-1968"}, {"xx_NOWHERE", "ANSI_X3.4-1968"}};
    const char* saved = std::getenv("LC_ALL");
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
