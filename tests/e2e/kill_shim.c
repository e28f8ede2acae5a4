/* Preloaded into a program that writes the profile file: kills it (SIGKILL, as a power cut or
 * the OOM killer would) at one moment of writing the temporary file, chosen by TIDES_KILL_AT:
 *   open    just after the temporary file was created (it is empty)
 *   write   halfway through the first write into it (it is torn)
 *   fsync   after the data was written, before it is flushed
 *   rename  after the temporary file was closed, before it replaces the old one
 *   renamed just after the rename
 * Only files whose name ends in ".tmp" count; nothing else is touched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int temporaryFd = -1;

static int killingAt(const char* moment)
{
    const char* chosen = getenv("TIDES_KILL_AT");
    return chosen && strcmp(chosen, moment) == 0;
}

static void die(void)
{
    raise(SIGKILL);
}

static int isTemporary(const char* path)
{
    size_t n = path ? strlen(path) : 0;
    return n >= 4 && strcmp(path + n - 4, ".tmp") == 0;
}

static int openedAs(const char* symbol, const char* path, int flags, mode_t mode)
{
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
    int fd = real(path, flags, mode);
    if (fd >= 0 && isTemporary(path)) {
        temporaryFd = fd;
        if (killingAt("open"))
            die();
    }
    return fd;
}

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
    va_end(args);
    return openedAs("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
    va_end(args);
    return openedAs("open64", path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size)
{
    ssize_t (*real)(int, const void*, size_t) =
        (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd == temporaryFd && killingAt("write") && size > 1) {
        real(fd, data, size / 2);
        die();
    }
    return real(fd, data, size);
}

int fsync(int fd)
{
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (fd == temporaryFd && killingAt("fsync"))
        die();
    return real(fd);
}

int rename(const char* from, const char* to)
{
    int (*real)(const char*, const char*) =
        (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (isTemporary(from) && killingAt("rename"))
        die();
    int result = real(from, to);
    if (isTemporary(from) && killingAt("renamed"))
        die();
    return result;
}
