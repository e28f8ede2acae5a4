/*
 * Finds out from the running program's own path whether the game is installed, and picks the
 * folders for its resources and the player's files accordingly. settle sets the shared flag that
 * userDataFile reads, so it has to run before userDataFile is called; userConfigFile does not
 * depend on the flag. userDataFile also makes the missing folders on its path, while
 * userConfigFile only puts the path together.
 */
#include "engine/core/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/Console.h"

bool Folders::installed = false;

namespace {

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string runningProgram()
{
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the length it returns marks the end of the path.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "";
}

} // namespace

std::string Folders::installedDataFolder(const std::string& program)
{
    const std::string::size_type slash = program.rfind('/');
    if (slash == std::string::npos)
        return "";
    // For /usr/bin/game this gives /usr/bin/../share/singing-tides, which counts as installed only
    // if it holds a res folder.
    const std::string data = program.substr(0, slash) + "/../share/" + gameFolder;
    return isFolder(data + "/res") ? data : "";
}

bool Folders::settle()
{
    const std::string data = installedDataFolder(runningProgram());
    if (data.empty())
        return true;
    if (::chdir(data.c_str()) != 0) {
        Console::print("The game's data folder " + data + " cannot be entered: " + std::strerror(errno) + '.');
        return false;
    }
    // Set only once the folder has been entered; after a failure userDataFile keeps to the
    // source-tree path.
    installed = true;
    return true;
}

std::string Folders::baseFolder(const char* variable, const char* fallback)
{
    // Relative folders in these variables are to be ignored, by the base directory rules.
    const char* named = std::getenv(variable);
    if (named && named[0] == '/')
        return named;
    const std::string home = homeFolder();
    return home.empty() ? "" : home + '/' + fallback;
}

std::string Folders::userDataFile(const std::string& name, const std::string& sourceTreePath)
{
    if (!installed)
        return sourceTreePath;
    const std::string base = baseFolder("XDG_DATA_HOME", ".local/share");
    if (base.empty()) {
        Console::print("There is no home folder to keep " + name + " in.");
        return sourceTreePath;
    }
    const std::string file = base + '/' + gameFolder + '/' + name;
    std::string why;
    if (!makeFoldersOf(file, why))
        Console::print("The folder for " + file + " could not be made: " + why + '.');
    return file;
}

std::string Folders::userConfigFile(const std::string& name)
{
    const std::string base = baseFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? "" : base + '/' + gameFolder + '/' + name;
}

bool Folders::makeFoldersOf(const std::string& file, std::string& why)
{
    // Starts past the leading slash and works from the outermost folder inwards: for /a/b/f it
    // tries /a, then /a/b, and never f itself.
    for (std::string::size_type slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string part = file.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
