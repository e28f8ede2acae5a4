#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// What the player chose and keeps from one game to the next: one small text file of
// "key=value" lines in the user's configuration folder. For one run, an environment variable
// (which the command line's options set) wins over the file; what the player changes in the
// game goes into the file and wins from then on.
//
//   key            variable        values                      default
//   display        TIDES_DISPLAY   fullscreen | window         fullscreen
//   input-device   TIDES_MIC       a device name, or empty     empty (the system's default)
//   mic-gain-db    TIDES_MIC_GAIN  a number of dB              0
//   volume-db      TIDES_VOLUME    a number of dB              0
//
// Keys the game does not know are kept as they were; lines starting with "#" and blank lines
// are left out. A missing file means the defaults, silently; a file that cannot be read or
// is not made of such lines gives a console line and the defaults; a known key with a value
// it cannot take gives a console line and that key's default.
class Settings {
public:
    enum Key { Display, InputDevice, MicGainDb, VolumeDb };

    // The settings the game runs with, read at start by `load`.
    static Settings& current();

    // $XDG_CONFIG_HOME/singing-tides/settings.conf, else ~/.config/...; empty when the user
    // has no home to keep it in.
    static std::string defaultPath();

    // Forgets what was read before, then reads `path` (kept for `save`).
    void load(const std::string& path);
    // Writes every key, known and unknown, atomically to the file `load` read, making its
    // folder if needed. False, with a console line naming the file and the reason, when it
    // could not be written.
    bool save() const;
    const std::string& getPath() const { return path; }

    // The value of this run: the environment's, else the file's, else the default.
    std::string get(Key key) const;
    // The player's choice: kept in the file at the next save, and it replaces for the rest of
    // the run what the environment or the command line said.
    void set(Key key, const std::string& value);

    bool fullScreen() const { return get(Display) != "window"; }
    void setFullScreen(bool full) { set(Display, full ? "fullscreen" : "window"); }
    std::string inputDevice() const { return get(InputDevice); }
    void setInputDevice(const std::string& name) { set(InputDevice, name); }
    // A number that does not read as one gives the default, 0.
    float micGainDb() const { return number(MicGainDb); }
    void setMicGainDb(float db) { set(MicGainDb, formatNumber(db)); }
    float volumeDb() const { return number(VolumeDb); }
    void setVolumeDb(float db) { set(VolumeDb, formatNumber(db)); }

    // Whether `value` is one the key can take.
    static bool accepts(Key key, const std::string& value);
    static std::string formatNumber(float value);

private:
    struct Line {
        std::string key;
        std::string value;
    };

    float number(Key key) const;
    // The file's lines, or why they cannot be taken.
    static bool parse(const std::string& text, std::vector<Line>& lines, std::string& why);
    void take(const std::vector<Line>& lines);
    std::string text() const;

    std::string path;
    std::map<Key, std::string> known;
    std::vector<Line> unknown;
    // Keys the player set during this run: the environment no longer speaks for them.
    std::set<Key> chosen;
};
