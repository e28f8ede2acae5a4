// From starting the program to its first menu frame on screen: the banner, the window, the
// audio system, the menu's pictures, fonts and level list, and the first drawing. The game
// runs as a player starts it, under the X server named by TIDES_BENCH_DISPLAY (run-benchmarks
// provides a private one), with a small library preloaded that reports the first buffer swap
// and the resident memory at that moment, then ends the program. Resident memory counts the
// shared libraries' pages too (the software GL driver's are most of them); "privateMB" is the
// part that belongs to this process alone.
//
// Two ways: with the null audio device, and with the sound card path (PortAudio, through the
// PulseAudio server that run-benchmarks starts; without one, PortAudio fails and the game
// falls back to the null device, which the label then says).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Our environment without the variables that this run sets itself.
std::vector<std::string> childEnvironment(const char* display, bool soundCard, int fd)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "SDL_VIDEODRIVER" && name != "TIDES_AUDIO" && name != "LD_PRELOAD")
            env.push_back(entry);
    }
    env.push_back(std::string("DISPLAY=") + display);
    env.push_back(std::string("LD_PRELOAD=") + TIDES_FIRST_FRAME_PROBE);
    env.push_back("TIDES_FIRST_FRAME_FD=" + std::to_string(fd));
    if (!soundCard)
        env.push_back("TIDES_AUDIO=null");
    return env;
}

// One start of the program: seconds to the first frame and the resident bytes then; a
// negative time when no frame came within 20 s.
double startOnce(const char* display, bool soundCard, long resident[2])
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::vector<std::string> env = childEnvironment(display, soundCard, fds[1]);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char game[] = TIDES_GAME;
    char* argv[] = {game, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, game, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double seconds = -1;
    if (spawned == 0) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 20000) == 1 && read(fds[0], resident, 2 * sizeof(long)) == 2 * sizeof(long))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return seconds;
}

void BM_StartUpToFirstMenuFrame(benchmark::State& state, bool soundCard)
{
    const char* display = std::getenv("TIDES_BENCH_DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X server: TIDES_BENCH_DISPLAY is set by scripts/run-benchmarks");
        return;
    }
    long resident[2] = {0, 0};
    for (auto _ : state) {
        const double seconds = startOnce(display, soundCard, resident);
        if (seconds < 0) {
            state.SkipWithError("the game drew no frame within 20 s");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["residentMB"] = double(resident[0]) / (1024.0 * 1024.0);
    state.counters["privateMB"] = double(resident[1]) / (1024.0 * 1024.0);
    if (soundCard)
        state.SetLabel(std::getenv("PULSE_SERVER") ? "PulseAudio" : "no sound server");
}

} // namespace

BENCHMARK_CAPTURE(BM_StartUpToFirstMenuFrame, nullDevice, false)->UseManualTime()->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpToFirstMenuFrame, soundCard, true)->UseManualTime()->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
