/* Stands between the game and SDL to tell the start-up benchmark when the first frame is on
   screen: after the first buffer swap it writes the process's resident memory in bytes, all of
   it and the part not backed by files (two longs), to the descriptor named by
   TIDES_FIRST_FRAME_FD, and ends the process at once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void residentBytes(long bytes[2])
{
    long pages = 0, resident = 0, shared = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm) {
        if (fscanf(statm, "%ld %ld %ld", &pages, &resident, &shared) != 3)
            resident = shared = 0;
        fclose(statm);
    }
    bytes[0] = resident * sysconf(_SC_PAGESIZE);
    bytes[1] = (resident - shared) * sysconf(_SC_PAGESIZE);
}

void SDL_GL_SwapBuffers(void)
{
    void (*swap)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (swap)
        swap();
    const char* fd = getenv("TIDES_FIRST_FRAME_FD");
    if (!fd)
        return;
    long resident[2];
    residentBytes(resident);
    if (write(atoi(fd), resident, sizeof resident) < 0)
        _exit(1);
    _exit(0);
}
