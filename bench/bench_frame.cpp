// One whole frame of the play screen, as the main loop runs it: the screen's update (voice
// analysis, waves, camera, contacts, script), the clear, the draw of every object, the flush
// waited for until the software rasteriser is done, and the audio system's update with one
// frame's worth of mixing (what the null device does at 30 frames per second).
//
// Levels: every shipped level, and a heavy one written here: 100 essences, 20 obstacles and
// 5 pirate ships, all in view, with 10 live waves on the sea. Each repetition starts the level
// afresh. Counters: the mean of each part of the frame in ms, and the process's resident
// memory once the level has played (current and peak, in MB).
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/System.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/Wave.h"

namespace {

const int width = 1024;
const int height = 768;
constexpr std::size_t audioPerFrame = 48000 / 30;

// The game's window, off screen: made current before the manager sets its projection.
bool makeContext()
{
    static std::vector<unsigned char> buffer(width * height * 4);
    static OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 8, 0, nullptr);
    return context && OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height);
}

void startGame()
{
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, width, height, 32, 30, 0, "bench");
}

// The heavy level: everything inside the first view, where it is drawn and tested.
std::string writeHeavyLevel()
{
    const std::string path = "/tmp/bench_frame_heavy_" + std::to_string(getpid()) + ".tid";
    std::ofstream file(path);
    file << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n"
            "<level name=\"Gros temps\" description=\"Banc d'essai\" width=\"4096\" height=\"768\" timer=\"600000\">\n"
            "<resources>\n"
            "<bitmap id=\"sky\" resource=\"./res/img/bg/pirate_waters.png\" x=\"0\" y=\"0\"/>\n"
            "<bitmap id=\"cloud\" resource=\"./res/img/bg/cloud01.png\" xRef=\"180\" yRef=\"100\"/>\n"
            "<bitmap id=\"islet\" resource=\"./res/img/bg/island.png\" xRef=\"250\" yRef=\"190\""
            " xScale=\"0.3\" yScale=\"0.3\"/>\n"
            "</resources>\n"
            "<sky><fillColor red=\"0.36\" green=\"0.3\" blue=\"0.55\"/></sky>\n"
            "<sea height=\"190\" waveAmplitude=\"7\" waveSpeed=\"0.03\"/>\n"
            "<heroBoat x=\"512\" y=\"290\"/>\n"
            "<background>\n<image bitmapId=\"sky\"/>\n";
    for (int i = 0; i < 3; ++i)
        file << "<gameObject x=\"" << 150 + 350 * i << "\" y=\"560\"><graphic><image bitmapId=\"cloud\"/></graphic>"
             << "<trajectoryMovement speed=\"0.3\" loop=\"true\"><point x=\"" << 150 + 350 * i
             << "\" y=\"560\"/><point x=\"3000\" y=\"560\"/></trajectoryMovement></gameObject>\n";
    file << "</background>\n<actors>\n";
    // The boat is penned between two fixed banks so that it cannot gather the essences
    // outside, which then keep floating, singing and being tested all through the run.
    const char* const types[] = {"earth", "water", "air", "earth_water", "water_air", "air_earth"};
    for (int i = 0; i < 100; ++i) {
        const int x = 20 + (i * 97) % 700;
        file << "<essence x=\"" << (x < 360 ? x : x + 300) << "\" y=\"" << 230 + (i * 37) % 120 << "\" type=\""
             << types[i % 6] << "\"/>\n";
    }
    const int banks[] = {420, 620};
    for (int i = 0; i < 20; ++i) {
        const bool bank = i < 2;
        const int x = bank ? banks[i] : (i < 11 ? 40 + (i - 2) * 35 : 700 + (i - 11) * 35);
        file << "<obstacle x=\"" << x << "\" y=\"180\" bounceRatio=\"0.8\" id=\"islet" << i << "\">"
             << "<point x=\"-20\" y=\"-60\"/><point x=\"-20\" y=\"" << (bank ? 400 : 0) << "\"/>"
             << "<point x=\"20\" y=\"" << (bank ? 400 : 0) << "\"/><point x=\"20\" y=\"-60\"/>"
             << "<graphic><image bitmapId=\"islet\"/></graphic>"
             << (bank ? "" : "<floatMovement weight=\"0.5\" volume=\"0.5\" floatDepth=\"0\" maxDepth=\"30\" maxAngle=\"25\"/>")
             << "</obstacle>\n";
    }
    for (int i = 0; i < 5; ++i)
        file << "<pirate x=\"" << (i < 3 ? 60 + i * 120 : 700 + (i - 3) * 150) << "\" y=\"200\" id=\"galleon" << i << "\">"
             << "<floatMovement weight=\"0.4\" volume=\"0.5\" floatDepth=\"12\" maxDepth=\"30\" maxAngle=\"70\"/>"
             << "</pirate>\n";
    file << "</actors>\n<triggers/>\n</level>\n</tides>\n";
    return path;
}

// Ten waves held up across the view; growing waves live until released.
void raiseWaves(Sea& sea)
{
    for (int i = 0; i < 10; ++i) {
        const float x = 50.0f + 100.0f * static_cast<float>(i);
        sea.addWave(Wave(x))->setTarget(Position(x, 40.0f + 15.0f * static_cast<float>(i % 4)));
    }
}

double residentMB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point& mark)
{
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

// The main loop's frame without its sleep.
void playFrame(PlayScreen& screen, double parts[4])
{
    Clock::time_point mark = Clock::now();
    screen.update();
    parts[0] += msSince(mark);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    screen.draw();
    parts[1] += msSince(mark);
    glFinish();
    parts[2] += msSince(mark);
    audio::System* sound = GameManager::getSoundSystem();
    sound->update();
    sound->advance(audioPerFrame);
    parts[3] += msSince(mark);
}

void BM_PlayFrame(benchmark::State& state, const std::string& levelFile, bool heavy)
{
    if (!makeContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    startGame();
    const UserProfile player("Banc", 20, 300, 0.5f);
    PlayScreen* screen = new PlayScreen(levelFile, &player);
    GameManager::getInstance()->changeState(screen);
    if (heavy)
        raiseWaves(*Level::getInstance()->getSea());
    double parts[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        playFrame(*screen, parts);
        if (screen->isEnded()) {
            state.SkipWithError("the level ended during the run");
            break;
        }
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["updateMs"] = parts[0] / frames;
    state.counters["drawMs"] = parts[1] / frames;
    state.counters["rasterMs"] = parts[2] / frames;
    state.counters["soundMs"] = parts[3] / frames;
    state.counters["actors"] = static_cast<double>(Level::getInstance()->getActors().size());
    state.counters["waves"] = static_cast<double>(Level::getInstance()->getSea()->getWaves().size());
    state.counters["residentMB"] = residentMB("VmRSS");
    state.counters["peakResidentMB"] = residentMB("VmHWM");
    GameManager::getInstance()->changeState(nullptr);
    delete screen;
}

std::vector<std::string> shippedLevels()
{
    std::vector<std::string> files;
    if (DIR* dir = opendir("./res/lvl")) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tid") == 0)
                files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The null device's work, one frame of mixing per frame, without its wall clock.
    setenv("TIDES_AUDIO", "manual", 1);
    const std::string heavy = writeHeavyLevel();
    benchmark::RegisterBenchmark("BM_PlayFrame/heavy", BM_PlayFrame, heavy, true)->Unit(benchmark::kMillisecond);
    for (const std::string& name : shippedLevels())
        benchmark::RegisterBenchmark(("BM_PlayFrame/" + name).c_str(), BM_PlayFrame, "./res/lvl/" + name, false)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(heavy.c_str());
    return 0;
}
