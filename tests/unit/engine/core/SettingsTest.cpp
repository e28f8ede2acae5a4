/*
 * Checks loading, saving, environment overrides and the default path of Settings. Each test gets a
 * fresh temporary folder and has the TIDES_ variables cleared, so neither the player's real file
 * nor the shell's environment can reach it. Load complaints go to standard output, where they are
 * captured and searched for the file's path and the reason. A file whose structure is broken is
 * dropped as a whole, while a bad value costs only its own key. Settings from the environment win
 * when read but are not written to the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Settings.h"
#include "support/Files.h"

namespace {

// Cleared before and after each test, since a variable left set would override what a later test
// loads.
const char* const variables[] = {"TIDES_DISPLAY", "TIDES_MIC", "TIDES_MIC_GAIN", "TIDES_VOLUME"};

struct SettingsTest : ::testing::Test {
    std::string folder;
    std::string file;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tides-settings-XXXXXX";
        folder = mkdtemp(pattern);
        // The subfolder is not created here, which leaves its creation to save() in the test that
        // starts without a file.
        file = folder + "/singing-tides/settings.conf";
        for (const char* v : variables)
            unsetenv(v);
    }
    void TearDown() override
    {
        for (const char* v : variables)
            unsetenv(v);
        std::filesystem::remove_all(folder);
    }

    // Loads `text` as the file; what the console said.
    std::string loadText(Settings& settings, const std::string& text)
    {
        // This does nothing when the folder exists, so a test may load several texts in turn. Only
        // the load itself runs under the capture.
        std::filesystem::create_directories(folder + "/singing-tides");
        writeFile(file, text);
        ::testing::internal::CaptureStdout();
        settings.load(file);
        return ::testing::internal::GetCapturedStdout();
    }

    static void expectDefaults(const Settings& s, const std::string& context)
    {
        EXPECT_TRUE(s.fullScreen()) << context;
        EXPECT_EQ(s.inputDevice(), "") << context;
        EXPECT_EQ(s.micGainDb(), 0) << context;
        EXPECT_EQ(s.volumeDb(), 0) << context;
    }
};

} // namespace

TEST_F(SettingsTest, MissingFileGivesTheDefaultsSilentlyAndASaveMakesItsFolder)
{
    Settings settings;
    ::testing::internal::CaptureStdout();
    settings.load(file);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    expectDefaults(settings, "missing");

    settings.setFullScreen(false);
    // The name contains an equals sign of its own, so reading it back must keep what follows the
    // first one.
    settings.setInputDevice("USB microphone: Mono = left");
    settings.setMicGainDb(-4.5f);
    settings.setVolumeDb(6);
    ASSERT_TRUE(settings.save());
    struct stat info;
    ASSERT_EQ(::stat((folder + "/singing-tides").c_str(), &info), 0);
    // The mask keeps the permission bits alone; 0700 gives access to the owner and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/singing-tides"))
        EXPECT_EQ(entry.path(), file) << "a write leaves no temporary file";

    Settings again;
    again.load(file);
    EXPECT_FALSE(again.fullScreen());
    EXPECT_EQ(again.inputDevice(), "USB microphone: Mono = left");
    EXPECT_FLOAT_EQ(again.micGainDb(), -4.5f);
    EXPECT_FLOAT_EQ(again.volumeDb(), 6);
}

TEST_F(SettingsTest, UnknownKeysAndCommentsSurviveASave)
{
    Settings settings;
    // The display line has spaces around its parts and a carriage return before the newline. It
    // loads without complaint and is later written back in the plain form.
    EXPECT_EQ(loadText(settings, "# mine\n\n  display = window \r\ncolour-scheme=dark\nvolume-db=-3\n"), "");
    EXPECT_FALSE(settings.fullScreen());
    EXPECT_FLOAT_EQ(settings.volumeDb(), -3);
    settings.setMicGainDb(3);
    ASSERT_TRUE(settings.save());
    const std::string written = readFile(file);
    // The newlines on both sides make this match a whole line and not part of a longer one.
    EXPECT_NE(written.find("\ncolour-scheme=dark\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\ndisplay=window\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nmic-gain-db=3\n"), std::string::npos) << written;
    Settings again;
    EXPECT_EQ(loadText(again, written), "");
    EXPECT_FLOAT_EQ(again.micGainDb(), 3);
}

TEST_F(SettingsTest, BrokenFilesGiveAMessageAndTheDefaults)
{
    struct Case {
        const char* name;
        std::string text;
        const char* said;
    };
    // Each text starts with a valid display=window, yet full screen is expected afterwards: one
    // broken line discards the good ones too.
    const Case cases[] = {
        {"a line without =", "display=window\nthis is not a setting\n", "line 2 is not"},
        {"a line without key", "display=window\n=window\n", "line 2 is not"},
        {"binary", std::string("display=window\n\0\x01\x02", 18), "binary"},
        {"huge", "display=window\n" + std::string(100000, '#'), "larger than"},
    };
    for (const Case& c : cases) {
        Settings settings;
        const std::string said = loadText(settings, c.text);
        EXPECT_NE(said.find(file), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find("default"), std::string::npos) << c.name << ": " << said;
        expectDefaults(settings, c.name);
    }

    // A folder in the file's place is refused for what it is.
    std::filesystem::remove(file);
    // The file from the last case had to go first, as a folder cannot be created over it.
    std::filesystem::create_directories(file);
    Settings settings;
    ::testing::internal::CaptureStdout();
    settings.load(file);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("a folder"), std::string::npos) << said;
    expectDefaults(settings, "a folder");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.save()) << "no file replaces a folder";
    const std::string why = ::testing::internal::GetCapturedStdout();
    // The reason is the system's own text for the error, put after the path.
    EXPECT_NE(why.find(file + ": Is a directory"), std::string::npos) << why;
}

TEST_F(SettingsTest, AValueAKeyCannotTakeGivesThatKeysDefaultOnly)
{
    Settings settings;
    // The word nan is accepted as a number by C's parsing functions, yet it must count as a bad
    // value here. The valid device name at the end shows that reading goes on after the bad lines.
    const std::string said = loadText(settings, "display=maximised\nmic-gain-db=loud\nvolume-db=nan\ninput-device=Headset\n");
    EXPECT_NE(said.find("display the value \"maximised\""), std::string::npos) << said;
    EXPECT_NE(said.find("mic-gain-db"), std::string::npos) << said;
    EXPECT_NE(said.find("volume-db"), std::string::npos) << said;
    EXPECT_TRUE(settings.fullScreen());
    EXPECT_EQ(settings.micGainDb(), 0);
    EXPECT_EQ(settings.volumeDb(), 0);
    EXPECT_EQ(settings.inputDevice(), "Headset");
}

TEST_F(SettingsTest, TheEnvironmentWinsForTheRunUntilThePlayerChooses)
{
    Settings settings;
    loadText(settings, "display=window\ninput-device=Headset\nmic-gain-db=6\n");
    // The variables are set after the load and still win, so they are looked up when a value is
    // read, not when the file is.
    setenv("TIDES_DISPLAY", "fullscreen", 1);
    setenv("TIDES_MIC", "USB", 1);
    EXPECT_TRUE(settings.fullScreen());
    EXPECT_EQ(settings.inputDevice(), "USB");
    EXPECT_FLOAT_EQ(settings.micGainDb(), 6) << "a key the environment leaves alone is the file's";

    // Setting a value ends the override for this key alone; the display variable stays in force
    // and its key keeps the file's value.
    settings.setInputDevice("Built-in");
    EXPECT_EQ(settings.inputDevice(), "Built-in") << "the player's choice replaces the command line's";
    ASSERT_TRUE(settings.save());
    const std::string written = readFile(file);
    EXPECT_NE(written.find("\ndisplay=window\n"), std::string::npos) << "the run's override is not stored: " << written;
    EXPECT_NE(written.find("\ninput-device=Built-in\n"), std::string::npos) << written;
}

TEST_F(SettingsTest, TheFileLivesInTheUsersConfigurationFolder)
{
    struct Case {
        const char* config;
        const char* home;
        const char* path;
    };
    // An empty or relative XDG_CONFIG_HOME counts as unset, and the path falls back to .config
    // under HOME.
    const Case cases[] = {
        {"/cfg", "/home/ana", "/cfg/singing-tides/settings.conf"},
        {nullptr, "/home/ana", "/home/ana/.config/singing-tides/settings.conf"},
        {"", "/home/ana", "/home/ana/.config/singing-tides/settings.conf"},
        {"relative/cfg", "/home/ana", "/home/ana/.config/singing-tides/settings.conf"},
    };
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied before the loop because setenv may invalidate the pointers that getenv
    // returned.
    const std::string savedConfig = config ? config : "", savedHome = home ? home : "";
    for (const Case& c : cases) {
        if (c.config)
            setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(Settings::defaultPath(), c.path) << (c.config ? c.config : "(unset)");
    }
    // The old pointer is used only to tell unset from set, so a variable that was missing is
    // removed again rather than left empty.
    config ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}
