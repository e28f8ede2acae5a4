#include "engine/core/Console.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <vector>

void Console::print(const std::string& line)
{
    write(std::cout, line);
}

void Console::printFormat(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    write(std::cout, text.data());
}

void Console::printError(const std::string& line)
{
    write(std::cerr, line);
}

void Console::write(std::ostream& stream, const std::string& line)
{
    // Asked once: the environment does not change under a running game.
    static const std::string codeset = localeCodeset();
    stream << fromLatin1(visible(line), codeset) << std::endl;
}

std::string Console::visible(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // C0 (escape among them), DEL and C1, whose 0x9B starts a command as ESC [ does.
        const bool control = (byte < 0x20 && c != '\t' && c != '\n') || (byte >= 0x7F && byte < 0xA0);
        if (!control) {
            out += c;
            continue;
        }
        char written[5];
        std::snprintf(written, sizeof written, "\\x%02X", byte);
        out += written;
    }
    return out;
}

std::string Console::localeCodeset()
{
    // A locale of our own: the process-wide one stays "C", so that numbers in the data
    // files keep being read and written with a decimal point.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!user)
        return "ANSI_X3.4-1968";
    const std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset;
}

std::string Console::fromLatin1(const std::string& text, const std::string& codeset)
{
    if (codeset == "ISO-8859-1" || codeset == "ANSI_X3.4-1968" || codeset.empty())
        return text;
    iconv_t convert = iconv_open((codeset + "//TRANSLIT").c_str(), "ISO-8859-1");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out;
    std::vector<char> buffer(4 * text.size() + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* to = buffer.data();
        std::size_t toLeft = buffer.size();
        const std::size_t done = iconv(convert, &in, &inLeft, &to, &toLeft);
        out.append(buffer.data(), buffer.size() - toLeft);
        // Every Latin-1 byte is a character; one the target set cannot spell at all is
        // shown as a question mark rather than cutting the line short.
        if (done == static_cast<std::size_t>(-1) && inLeft > 0 && toLeft == buffer.size()) {
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv_close(convert);
    return out;
}

std::string Console::megabytes(unsigned long long bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}
