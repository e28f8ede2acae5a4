#include "game/data/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Another game holds the lock for the milliseconds of one write; a lock held longer
// belongs to a game that hangs, and waiting for it would freeze this one.
const int attempts = 100;
const useconds_t retryPause = 50000;

std::string reason(const char* what, int error)
{
    return std::string(what) + " (" + std::strerror(error) + ")";
}

} // namespace

ProfileLock::ProfileLock(const std::string& folder)
{
    const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + fileName;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = reason("is in a folder where its lock cannot be made", errno);
        return;
    }
    for (int i = 0; i < attempts; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            why = reason("could not be locked", error);
            break;
        }
        why = reason("is being written by another game", error);
        ::usleep(retryPause);
    }
    ::close(fd);
    fd = -1;
}

ProfileLock::~ProfileLock()
{
    if (fd >= 0)
        ::close(fd);
}
