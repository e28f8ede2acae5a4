/*
 * Times three pieces of game work in isolation: updating floating essences, running the level
 * countdown and appending a player to a profile file. The first two make an off-screen GL context
 * current before building their objects, and skip with an error if that fails; the profile case
 * touches only a temporary file. Game time is a simulated tick count advanced 33 per frame, so no
 * run waits on a clock.
 */
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/data/ProfileFile.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Timer.h"

namespace {

const int width = 1024;
const int height = 768;

bool makeContext()
{
    // Static because the context draws into this memory for as long as it is current, and later
    // calls bind the same pair again.
    static std::vector<unsigned char> buffer(width * height * 4);
    static OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 8, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height))
        return false;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

// A level's worth of essences floating around the boat: one frame of all of them, sound
// refreshes included (every 50 ms of game time).
void BM_EssencesFloating(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    GameObject boat;
    boat.setPosition(Position(512, 300));
    Essence::init(&boat);
    std::vector<std::unique_ptr<Essence>> essences;
    for (int i = 0; i < state.range(0); ++i) {
        // The shift cycles through types 1, 2 and 4.
        essences.push_back(std::make_unique<Essence>(1 << (i % 3)));
        essences.back()->setPosition(Position(60.0f + (i * 37) % 900, 150.0f + (i * 53) % 400));
    }
    uint32_t ticks = 1000;
    for (auto _ : state) {
        ticks += 33;
        for (auto& e : essences)
            e->update(ticks);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The essences go before the shared state that init set up, and the boat outlives both.
    essences.clear();
    Essence::shutdown();
}
BENCHMARK(BM_EssencesFloating)->Arg(10)->Arg(40);

// One second of the level countdown: thirty frames, one of which renders new digits.
void BM_TimerSecond(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Timer timer(-1);
    timer.setDuration(3600000);
    timer.start();
    // Counting from the timer's own start makes the first update fall 33 ticks after it; thirty
    // updates cover 990.
    uint32_t ticks = timer.getStartTicks();
    for (auto _ : state)
        for (int frame = 0; frame < 30; ++frame)
            timer.update(ticks += 33);
}
BENCHMARK(BM_TimerSecond)->Unit(benchmark::kMillisecond);

// Storing a new player in a profile file that already holds `range` players.
void BM_AppendPlayer(benchmark::State& state)
{
    const std::string file = "/tmp/tides-bench-profiles-" + std::to_string(getpid()) + ".tid";
    std::string players = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides><userData>";
    for (int i = 0; i < state.range(0); ++i)
        players += "<user name=\"P" + std::to_string(i) +
                   "\" lowest=\"20\" highest=\"300\" loudest=\"0.500000\"/>";
    players += "</userData></tides>\n";
    for (auto _ : state) {
        state.PauseTiming();
        // Rewritten untimed on each pass, so append always meets the same number of players. The
        // temporary stream closes at the end of the statement, putting the text in the file before
        // append opens it.
        std::ofstream(file) << players;
        state.ResumeTiming();
        ProfileFile::append(file, UserProfile("Nouveau", 25, 280, 0.75f));
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_AppendPlayer)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
