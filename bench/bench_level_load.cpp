/*
 * Times level loading through XmlLoader, on files generated in /tmp at chosen sizes and on the
 * .tid files found in ./res/lvl. The loading benchmarks share one pattern: load into the single
 * Level instance, pause the clock, destroy that Level, resume, so that freeing stays out of the
 * figures. The generated files are removed after the loop that reads them. The folder is relative,
 * so which real levels get measured depends on the working directory.
 */
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/XmlLoader.h"
#include "game/world/Level.h"
#include "support/OffscreenContext.h"

namespace {

// A level file with `count` obstacles, animated background objects and zone triggers.
std::string writeLevel(int count)
{
    const std::string path = "/tmp/bench_level_" + std::to_string(count) + ".tid";
    std::ofstream file(path);
    // \xe9 is é in the declared ISO-8859-1. The e after it is written \x65 because a plain e would
    // be taken as one more hex digit of the escape.
    file << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n"
         << "<level name=\"Banc d'essai\" description=\"Mar\xe9\x65s\" width=\"20000\" height=\"768\""
            " timer=\"120000\">\n<resources>\n";
    // The 20 bitmaps are written whatever the count, and later elements pick one by i % 20, so
    // obstacle 23 uses b3.
    for (int i = 0; i < 20; ++i)
        file << "<bitmap id=\"b" << i << "\" resource=\"./res/img/none" << i
             << ".png\" xRef=\"32\" yRef=\"32\"/>\n";
    file << "</resources>\n<sea height=\"200\" waveAmplitude=\"5\" waveSpeed=\"0.03\">"
            "<lineColor red=\"0.1\" green=\"0.4\" blue=\"0.5\"/></sea>\n"
            "<heroBoat x=\"300\" y=\"250\"/>\n<background>\n";
    for (int i = 0; i < count; ++i)
        file << "<gameObject x=\"" << i * 10 << "\" y=\"300\"><graphic depth=\"-0.5\">"
             << "<animation bitmapId=\"b" << i % 20 << "\" width=\"64\" height=\"64\" fps=\"12\">"
             << "<frame index=\"0\"/><frame index=\"1\"/><frame index=\"2\"/></animation>"
             << "</graphic><floatMovement weight=\"0.3\" volume=\"0.5\" floatDepth=\"0\""
                " maxDepth=\"30\" maxAngle=\"70\"/></gameObject>\n";
    file << "</background>\n<actors>\n";
    for (int i = 0; i < count; ++i)
        file << "<obstacle x=\"" << i * 100 << "\" y=\"180\" bounceRatio=\"0.5\" id=\"o" << i
             << "\"><point x=\"-20\" y=\"0\"/><point x=\"20\" y=\"0\"/><point x=\"0\" y=\"40\"/>"
             << "<graphic><image bitmapId=\"b" << i % 20 << "\"/></graphic></obstacle>\n";
    file << "</actors>\n<triggers>\n";
    // Each trigger names the next one, so with a count of 10, t0 leads to t1 and t9 names t10, an
    // id that no trigger here has.
    for (int i = 0; i < count; ++i)
        file << "<trigger type=\"TidalTrigger\" id=\"t" << i << "\" nextTriggerId=\"t" << i + 1
             << "\"><point x=\"0\" y=\"0\"/><point x=\"10\" y=\"0\"/><point x=\"10\" y=\"10\"/>"
             << "<property name=\"multiTrigger\" value=\"false\"/></trigger>\n";
    file << "</triggers>\n</level>\n</tides>\n";
    // The stream's destructor flushes and closes the file on return, before the caller reads it.
    return path;
}

// Reading a whole level file into the world, then freeing it as the play screen's leave does.
void BM_LoadLevel(benchmark::State& state)
{
    // Checked before the file is written, so that skipping leaves nothing behind in /tmp.
    if (!makeOffscreenContext(64, 64)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    const std::string path = writeLevel(int(state.range(0)));
    for (auto _ : state) {
        XmlLoader::load(path);
        benchmark::DoNotOptimize(Level::getInstance()->getActors().size());
        state.PauseTiming();
        Level::destroy();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadLevel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// What the menu reads of every level file it lists.
void BM_ReadLevelInfo(benchmark::State& state)
{
    const std::string path = writeLevel(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlLoader::readLevelInfo(path));
    std::remove(path.c_str());
}
// Zero leaves the header, the 20 bitmaps and empty sections; the difference from 100 is what the
// level's contents add.
BENCHMARK(BM_ReadLevelInfo)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

// One obstacle whose outline has `count` points: reading it grows with the points, not
// with their square.
void BM_LoadLongOutline(benchmark::State& state)
{
    const std::string path = "/tmp/bench_outline_" + std::to_string(state.range(0)) + ".tid";
    {
        // The inner block closes the stream, so the file is complete before the first load.
        std::ofstream file(path);
        file << "<tides><level width=\"2000\" height=\"768\"><actors><obstacle x=\"0\" y=\"0\">";
        // 997 and 89 are coprime, so a point comes back only after 997 * 89 = 88733 others;
        // neighbouring points always differ.
        for (long i = 0; i < state.range(0); ++i)
            file << "<point x=\"" << i % 997 << "\" y=\"" << i % 89 << "\"/>";
        file << "</obstacle></actors></level></tides>\n";
    }
    for (auto _ : state) {
        XmlLoader::load(path);
        state.PauseTiming();
        Level::destroy();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
// Ten times the points should take about ten times as long; a quadratic reader would take about a
// hundred.
BENCHMARK(BM_LoadLongOutline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What a play screen's start costs for one level file: the file read into the world and the
// textures of its pictures made. Freeing it again is not timed.
void BM_LoadLevelFile(benchmark::State& state, const std::string& path)
{
    if (!makeOffscreenContext(64, 64)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    std::size_t actors = 0;
    std::size_t pictures = 0;
    for (auto _ : state) {
        XmlLoader::load(path);
        Level::getInstance()->loadPictures();
        state.PauseTiming();
        // Counted while the clock is stopped and before destroy, as the counters are reported
        // after the last Level is gone.
        actors = Level::getInstance()->getActors().size();
        pictures = Level::getInstance()->getPictures().size();
        Level::destroy();
        state.ResumeTiming();
    }
    state.counters["actors"] = double(actors);
    state.counters["pictures"] = double(pictures);
}

// The level files in a folder, by name.
std::vector<std::string> levelFiles(const std::string& folder)
{
    std::vector<std::string> files;
    // A folder that can't be opened gives an empty list, so main registers no file benchmarks and
    // the others still run.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The size test keeps size() - 4 from wrapping around on short names such as "..", and
            // also drops a file called just ".tid".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tid") == 0)
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting keeps the report's order the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Every shipped level, as the menu lists them.
int main(int argc, char** argv)
{
    // Registration has to come before RunSpecifiedBenchmarks. substr(2) cuts the leading "./",
    // giving names like BM_LoadLevelFile/res/lvl/a.tid.
    for (const std::string& path : levelFiles("./res/lvl"))
        benchmark::RegisterBenchmark(("BM_LoadLevelFile/" + path.substr(2)).c_str(), BM_LoadLevelFile, path)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
