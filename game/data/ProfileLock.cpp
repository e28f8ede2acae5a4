#include "game/data/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Another game holds the lock for the milliseconds of one write; a lock held longer
// belongs to a game that hangs, and waiting for it would freeze this one.
const int attempts = 100;
const useconds_t retryPause = 50000;

} // namespace

ProfileLock::ProfileLock(const std::string& folder)
{
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (int i = 0; i < attempts; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        busy = errno == EWOULDBLOCK;
        if (!busy && errno != EINTR)
            break;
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
