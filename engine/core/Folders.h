#pragma once

#include <string>

// Where the game reads its resources and keeps the player's files. Installed (its data folder,
// share/singing-tides beside the program's bin folder, holds res/), the game reads the
// resources from there, from whatever folder it is started in, and keeps the player's files
// in the user's own folders. Run from a source tree, it works in the working directory, its
// players in ./res/dat as they always were. The resource paths stay "./res/..." either way.
class Folders {
public:
    // The folder named after the game in the user's folders.
    static constexpr const char* gameFolder = "singing-tides";

    // Decided once, before anything is read: an installed game makes its data folder the
    // working directory, so that every "./res/..." path reads the installed resources.
    // False, with a console line carrying the system's reason, when that folder cannot be
    // entered (the game then goes on where it stands).
    static bool settle();
    static bool isInstalled() { return installed; }

    // The data folder of a game whose program is `program`, or empty when it is not installed.
    static std::string installedDataFolder(const std::string& program);

    // A file the player keeps: in $XDG_DATA_HOME/singing-tides (else ~/.local/share/...) for
    // an installed game, its folder made if needed; `sourceTreePath` otherwise.
    static std::string userDataFile(const std::string& name, const std::string& sourceTreePath);
    // $XDG_CONFIG_HOME/singing-tides/`name` (else ~/.config/...); empty with no home folder.
    static std::string userConfigFile(const std::string& name);

    // Makes the folders of a file's path that are missing, private to the user as the base
    // directory rules want; false with the folder and the system's reason in `why`.
    static bool makeFoldersOf(const std::string& file, std::string& why);

private:
    // The user's base folder: the absolute folder `variable` names, else `fallback` under the
    // home folder; empty with no home.
    static std::string baseFolder(const char* variable, const char* fallback);

    static bool installed;
};
