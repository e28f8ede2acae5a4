#pragma once

#include <ostream>
#include <string>

// Every message of the game reaches the console through here. The game's texts are Latin-1
// (its fonts and data files are), while a terminal most often reads UTF-8: each line is
// written in the character set of the user's locale, with control characters made visible.
class Console {
public:
    // One line, a newline added, on standard output.
    static void print(const std::string& line);
    // The same, formatted as by printf.
    static void printFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // One line on standard error.
    static void printError(const std::string& line);

    // The Latin-1 text in the character set `codeset` (an iconv name). Left as it is for
    // Latin-1 and for plain ASCII, the C locale, which passes bytes through untouched;
    // a character the set lacks becomes its nearest spelling or "?".
    static std::string fromLatin1(const std::string& text, const std::string& codeset);
    // The character set of the locale the environment names (LC_ALL, LC_CTYPE, LANG).
    static std::string localeCodeset();
    // The Latin-1 text with its control characters written out ("\x1B", "\x9B"): a level's
    // name printed as it is could retitle or clear the terminal. Tabs and line ends stay.
    static std::string visible(const std::string& text);
    // "12.5 MB": a size as messages give it.
    static std::string megabytes(unsigned long long bytes);

private:
    // Through the C++ streams, so that a tool may catch the messages by swapping their buffer.
    static void write(std::ostream& stream, const std::string& line);
};
