#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace {

// A temporary file is the file's name, a dot, eight hexadecimal digits and ".tmp".
const std::size_t tagLength = 8;
const std::string suffix = ".tmp";

std::string temporaryName(const std::string& target)
{
    static std::random_device random;
    char tag[tagLength + 1];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    return target + '.' + tag + suffix;
}

// Created here and now, never opened through a link or over a file someone else made.
int createTemporary(const std::string& target, std::string& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporaryName(target);
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The rename itself reaches the disk with the folder's entry.
void syncFolderOf(const std::string& file)
{
    const int fd = ::open(AtomicFile::folderOf(file).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool AtomicFile::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string AtomicFile::folderOf(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

std::string AtomicFile::nameOf(const std::string& file)
{
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool AtomicFile::isTemporaryOf(const std::string& entry, const std::string& name)
{
    if (entry.size() != name.size() + 1 + tagLength + suffix.size() ||
        entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string tag = entry.substr(name.size() + 1, tagLength);
    return tag.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool AtomicFile::write(const std::string& file, const std::string& bytes, const Commit& commit)
{
    std::string temporary;
    const int fd = createTemporary(file, temporary);
    if (fd < 0)
        return false;
    // The new file keeps the old one's permissions (a profile made private, or read-only,
    // stays so); writing through the open descriptor is allowed whatever they are.
    struct stat old;
    bool ok = ::stat(file.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename makes it the only copy.
    ok = ok && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !commit(temporary, file)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(temporary.c_str());
        // The caller reports why: the first step that failed, not the clean-up.
        errno = error;
        return false;
    }
    syncFolderOf(file);
    return true;
}
