/*
 * Turns the program's arguments into environment variables, so that later code can read a setting
 * without knowing about options. The arguments are taken from left to right in one pass, and two
 * small tables say which variable an option sets. The two options that only print something stop
 * the pass at once: variables set by earlier arguments stay set, and later arguments go unread.
 */
#include "engine/core/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound/audio/Device.h"

namespace {

void printHelp()
{
    std::printf("Options:\n"
                "  --mic NAME        sing into the input device NAME (or the one whose name holds it)\n"
                "  --mic-gain DB     raise (or, negative, lower) the microphone's level by DB decibels\n"
                "  --window          play in a window of 1024 x 768\n"
                "  --fullscreen      play on the whole screen\n"
                "  --list-devices    list the input devices and quit\n"
                "  --help            show this and quit\n"
                "The environment variables TIDES_MIC, TIDES_MIC_GAIN and TIDES_DISPLAY (window or\n"
                "fullscreen) do the same. Each wins, for this game, over the settings file.\n");
}

void printInputDevices()
{
    const std::vector<std::string> names = audio::listInputDevices();
    std::printf("Input devices:%s\n", names.empty() ? " none (the game would hear silence)" : "");
    for (const std::string& name : names)
        std::printf("  %s\n", name.c_str());
}

} // namespace

bool applyCommandLine(int argc, char** argv)
{
    struct Valued {
        const char* option;
        const char* variable;
    };
    static const Valued valued[] = {{"--mic", "TIDES_MIC"}, {"--mic-gain", "TIDES_MIC_GAIN"}};
    struct Switch {
        const char* option;
        const char* variable;
        const char* value;
    };
    static const Switch switches[] = {{"--window", "TIDES_DISPLAY", "window"},
                                      {"--fullscreen", "TIDES_DISPLAY", "fullscreen"}};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--list-devices") == 0) {
            printInputDevices();
            return false;
        }
        if (std::strcmp(arg, "--help") == 0) {
            printHelp();
            return false;
        }
        bool known = false;
        for (const Switch& s : switches) {
            if (std::strcmp(arg, s.option) == 0) {
                known = true;
                // The final 1 overwrites a variable already set, so the option beats the
                // environment, and of --window --fullscreen the later one wins.
                setenv(s.variable, s.value, 1);
            }
        }
        for (const Valued& v : valued) {
            if (std::strcmp(arg, v.option) != 0)
                continue;
            known = true;
            // The next argument is taken as the value whatever it looks like, and ++i keeps the
            // loop from reading it again as an option: --mic --window names a device "--window"
            // and leaves the display as it was.
            if (i + 1 < argc)
                setenv(v.variable, argv[++i], 1);
            else
                std::printf("The option %s needs a value; it is left out.\n", arg);
        }
        if (!known)
            std::printf("Unknown option \"%s\" left out (--help lists the options).\n", arg);
    }
    return true;
}
