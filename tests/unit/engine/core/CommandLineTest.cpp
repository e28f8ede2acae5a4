/*
 * Runs applyCommandLine on made-up argument lists and checks its three effects: whether the
 * program goes on, what it prints and which environment variables it sets. The environment belongs
 * to the whole process, so the variables are cleared before each case and again at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"

namespace {

struct Case {
    std::vector<std::string> args;
    bool goesOn;
    const char* mic;      // TIDES_MIC afterwards, null when unset
    const char* gain;     // TIDES_MIC_GAIN afterwards, null when unset
    const char* display;  // TIDES_DISPLAY afterwards, null when unset
    const char* said;     // part of what is printed, or empty
};

} // namespace

TEST(CommandLine, OptionsBecomeTheSettingsOfTheRun)
{
    // A missing value or an unknown option is reported but does not stop the run, and options
    // after the unknown one still count. Only --help stops it. Of --window and --fullscreen, the
    // last one given wins.
    const std::vector<Case> cases = {
        {{}, true, nullptr, nullptr, nullptr, ""},
        {{"--mic", "USB Headset"}, true, "USB Headset", nullptr, nullptr, ""},
        {{"--mic-gain", "12"}, true, nullptr, "12", nullptr, ""},
        {{"--mic", "usb", "--mic-gain", "-6"}, true, "usb", "-6", nullptr, ""},
        {{"--mic"}, true, nullptr, nullptr, nullptr, "needs a value"},
        {{"--loud", "--mic-gain", "3"}, true, nullptr, "3", nullptr, "Unknown option \"--loud\""},
        {{"--help"}, false, nullptr, nullptr, nullptr, "--mic-gain DB"},
        {{"--window"}, true, nullptr, nullptr, "window", ""},
        {{"--window", "--fullscreen"}, true, nullptr, nullptr, "fullscreen", ""},
        {{"--fullscreen", "--window", "--mic", "x"}, true, "x", nullptr, "window", ""},
    };
    for (const Case& c : cases) {
        unsetenv("TIDES_MIC");
        unsetenv("TIDES_MIC_GAIN");
        unsetenv("TIDES_DISPLAY");
        // The first entry stands for the program name. The others point into the strings of
        // `cases`, which outlive the call.
        std::vector<char*> argv = {const_cast<char*>("tides")};
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(applyCommandLine(static_cast<int>(argv.size()), argv.data()), c.goesOn);
        const std::string said = ::testing::internal::GetCapturedStdout();
        const std::string line = c.args.empty() ? "(none)" : c.args.front();
        // An empty `said` is found in any text, so those cases do not check that nothing was
        // printed.
        EXPECT_NE(said.find(c.said), std::string::npos) << line << ": " << said;
        const char* mic = std::getenv("TIDES_MIC");
        const char* gain = std::getenv("TIDES_MIC_GAIN");
        // getenv may return null, which a std::string cannot be built from; "(unset)" takes its
        // place on both sides.
        EXPECT_EQ(mic ? std::string(mic) : "(unset)", c.mic ? c.mic : "(unset)") << line;
        EXPECT_EQ(gain ? std::string(gain) : "(unset)", c.gain ? c.gain : "(unset)") << line;
        const char* display = std::getenv("TIDES_DISPLAY");
        EXPECT_EQ(display ? std::string(display) : "(unset)", c.display ? c.display : "(unset)") << line;
    }
    unsetenv("TIDES_MIC");
    unsetenv("TIDES_MIC_GAIN");
    unsetenv("TIDES_DISPLAY");
}
