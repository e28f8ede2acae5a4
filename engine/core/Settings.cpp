/*
 * Reads the settings file, answers what value a key has in this run and writes the file back.
 * Loading goes through readFile, parse and take, which sorts lines into known and unknown keys.
 * Lookups put a value set in this run first, then the environment, the file and the default, while
 * saving looks only at the stored values. Load must come before save, since it supplies the path.
 */
#include "engine/core/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/AtomicFile.h"
#include "engine/core/Console.h"
#include "engine/core/Folders.h"
#include "engine/core/RegularFile.h"

namespace {

struct KeyInfo {
    const char* name;
    const char* variable;
    const char* fallback;
};

// The order must match Settings::Key, because infoOf indexes by the key and keyNamed casts the
// index back: MicGainDb is 2, so its row is keys[2].
const KeyInfo keys[] = {
    {"display", "TIDES_DISPLAY", "fullscreen"},
    {"input-device", "TIDES_MIC", ""},
    {"mic-gain-db", "TIDES_MIC_GAIN", "0"},
    {"volume-db", "TIDES_VOLUME", "0"},
};

// A settings file is a few lines; anything much larger is not one.
const std::size_t largestFile = 64 * 1024;

const KeyInfo& infoOf(Settings::Key key)
{
    return keys[key];
}

bool keyNamed(const std::string& name, Settings::Key& key)
{
    for (std::size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        if (name == keys[i].name) {
            key = static_cast<Settings::Key>(i);
            return true;
        }
    }
    return false;
}

// Removing "\r" lets files with Windows line ends parse: "window\r" becomes "window".
std::string trimmed(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(" \t\r");
    // Blank text has to leave here, since substr with npos as its start would throw.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool readsAsNumber(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtof sets errno on overflow but never clears it, so an old error would refuse a good
    // number. "3dB" fails on the leftover text, "1e99" on errno, and "inf" and "nan" on isfinite.
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(value);
}

// The whole file, or false with the reason. A missing file is no failure: `missing` says so.
bool readFile(const std::string& path, std::string& text, bool& missing, std::string& why)
{
    missing = false;
    const RegularFile::Kind kind = RegularFile::kindOf(path);
    if (kind == RegularFile::Missing) {
        missing = true;
        return false;
    }
    if (kind == RegularFile::Other) {
        why = RegularFile::refusal(path);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    std::size_t n = 0;
    // The size test stops the reading soon after the limit: at most 65536 + 4096 bytes are held. A
    // file of exactly 65536 bytes still passes.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= largestFile)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    // Kept before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        why = std::strerror(error);
        return false;
    }
    if (text.size() > largestFile) {
        why = "it is larger than a settings file can be";
        return false;
    }
    return true;
}

} // namespace

Settings& Settings::current()
{
    // Built at the first call; until load runs it holds no stored values, so get answers from the
    // environment or the defaults.
    static Settings settings;
    return settings;
}

std::string Settings::defaultPath()
{
    return Folders::userConfigFile("settings.conf");
}

bool Settings::accepts(Key key, const std::string& value)
{
    // A line break inside a value would split it into two lines in the file. The cast matters
    // where char is signed: bytes of UTF-8 letters would be negative and count as control
    // characters.
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    float number = 0;
    switch (key) {
    case Display:
        return value == "fullscreen" || value == "window";
    case InputDevice:
        return true;
    case MicGainDb:
    case VolumeDb:
        return readsAsNumber(value, number);
    }
    return false;
}

std::string Settings::formatNumber(float value)
{
    char buffer[32];
    // Six significant digits hide the float's rounding: 0.1f is written as "0.1", not 0.100000001.
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

void Settings::load(const std::string& file)
{
    path = file;
    known.clear();
    unknown.clear();
    // After a load the environment speaks again for every key, including those set earlier in the
    // run.
    chosen.clear();
    std::string content;
    std::string why;
    bool missing = false;
    // Lines are collected here first, so an error on the last line leaves none of the earlier ones
    // applied.
    std::vector<Line> lines;
    if (readFile(file, content, missing, why) && parse(content, lines, why))
        take(lines);
    else if (!missing)
        Console::print("The settings file " + file + " could not be read (" + why + "); using the default settings.");
}

bool Settings::parse(const std::string& content, std::vector<Line>& lines, std::string& why)
{
    if (content.find('\0') != std::string::npos) {
        why = "it holds binary data";
        return false;
    }
    std::string::size_type start = 0;
    for (int number = 1; start < content.size(); ++number) {
        std::string::size_type end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = trimmed(content.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first "=" divides the line, so "a=b=c" gives the value "b=c". An empty value is
        // allowed, an empty key is not.
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos || trimmed(line.substr(0, equals)).empty()) {
            why = "line " + std::to_string(number) + " is not \"key=value\"";
            return false;
        }
        lines.push_back({trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))});
    }
    return true;
}

void Settings::take(const std::vector<Line>& lines)
{
    // For a repeated known key the last line decides, even when it is refused: "volume-db=3"
    // followed by "volume-db=loud" ends at the default 0.
    for (const Line& line : lines) {
        Key key;
        if (!keyNamed(line.key, key)) {
            unknown.push_back(line);
        } else if (accepts(key, line.value)) {
            known[key] = line.value;
        } else {
            Console::print("The settings file " + path + " gives " + line.key + " the value \"" + line.value +
                           "\", which it cannot take; using \"" + infoOf(key).fallback + "\".");
            known.erase(key);
        }
    }
}

std::string Settings::get(Key key) const
{
    const KeyInfo& info = infoOf(key);
    const char* given = std::getenv(info.variable);
    // The environment's value is returned unchecked, and a variable set to nothing still counts as
    // given.
    if (given && !chosen.count(key))
        return given;
    const auto stored = known.find(key);
    return stored != known.end() ? stored->second : info.fallback;
}

void Settings::set(Key key, const std::string& value)
{
    known[key] = value;
    chosen.insert(key);
}

// Text that is no number leads straight to the default: with TIDES_VOLUME=loud the result is 0,
// even if the file says 3.
float Settings::number(Key key) const
{
    float value = 0;
    return readsAsNumber(get(key), value) ? value : std::strtof(infoOf(key).fallback, nullptr);
}

std::string Settings::text() const
{
    std::string out = "# The Singing Tides: the player's settings, one \"key=value\" a line.\n";
    for (std::size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        // Reads the stored value and not get, so an environment value meant for one run never
        // reaches the file. A key without a stored value is written with its default.
        const auto stored = known.find(static_cast<Key>(i));
        out += std::string(keys[i].name) + '=' + (stored != known.end() ? stored->second : keys[i].fallback) + '\n';
    }
    for (const Line& line : unknown)
        out += line.key + '=' + line.value + '\n';
    return out;
}

bool Settings::save() const
{
    // This reason stands for an empty path, where the && below skips makeFoldersOf.
    std::string why = "there is no home folder to keep it in";
    if (!path.empty() && Folders::makeFoldersOf(path, why)) {
        if (AtomicFile::write(path, text()))
            return true;
        why = std::strerror(errno);
    }
    Console::print("The settings could not be stored in " + (path.empty() ? std::string("a file") : path) + ": " + why + '.');
    return false;
}
