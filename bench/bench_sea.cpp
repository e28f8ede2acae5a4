#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "game/world/Sea.h"

namespace {

const int width = 1024;
const int height = 768;

// The game's view, drawn off screen.
bool makeContext()
{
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

// A sea with `count` live waves spread over the view, each grown and held at its crest.
void seaWithWaves(Sea& sea, int count)
{
    for (int i = 0; i < count; ++i) {
        const float x = 40.0f + i * (940.0f / (count > 1 ? count - 1 : 1));
        sea.addWave(Wave(x))->setTarget(Position(x, 60.0f + (i % 4) * 30.0f));
    }
    for (int frame = 0; frame < 60; ++frame)
        sea.update(0);
}

// One frame of the sea: swell, base spline, waves, 257 samples and the drawing calls.
void BM_SeaUpdate(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Sea sea(1024, 40, 256);
    seaWithWaves(sea, int(state.range(0)));
    for (auto _ : state)
        sea.update(0);
    glFinish();
    state.counters["waves"] = double(sea.getWaves().size());
}
BENCHMARK(BM_SeaUpdate)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same, waiting for the software rasteriser to finish the frame's sea.
void BM_SeaUpdateRasterised(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Sea sea(1024, 40, 256);
    seaWithWaves(sea, int(state.range(0)));
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        sea.update(0);
        glFinish();
    }
}
BENCHMARK(BM_SeaUpdateRasterised)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// The sea's own arithmetic without the GL driver: the 257 surface points of one drawing.
void BM_SeaSurfacePoints(benchmark::State& state)
{
    if (!makeContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Sea sea(1024, 40, 256);
    seaWithWaves(sea, int(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i <= 256; ++i)
            sum += sea.getPointAt(i / 256.0).y;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SeaSurfacePoints)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
