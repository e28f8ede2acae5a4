/*
 * Asks the file system what a path leads to without opening it: kindOf gives the answer to branch
 * on, whatIs and refusal the words for the console.
 */
#include "engine/core/RegularFile.h"

#include <sys/stat.h>

RegularFile::Kind RegularFile::kindOf(const std::string& path)
{
    struct stat info {};
    // Any stat failure counts as missing, also a folder on the way that may not be searched.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return Missing;
    return S_ISREG(info.st_mode) ? Regular : Other;
}

std::string RegularFile::whatIs(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return "missing";
    if (S_ISREG(info.st_mode))
        return "a regular file";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "a device";
}

std::string RegularFile::refusal(const std::string& path)
{
    return "\"" + path + "\" is " + whatIs(path) + ", not a regular file: it is not read";
}
