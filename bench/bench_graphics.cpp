#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"
#include "engine/graphics/TextPicture.h"
#include "support/OffscreenContext.h"

namespace {

const int width = 1024;
const int height = 768;
const char* const font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A strip of sea: a wavy top edge of `count` points over a flat bottom, counter-clockwise,
// `scale` times the width of the view.
Polygon wavyStrip(int count, float scale)
{
    Polygon strip;
    strip.addVertex(Position(0, 0));
    strip.addVertex(Position(1024 * scale, 0));
    for (int i = 0; i < count; ++i) {
        const float x = 1024.0f - 1024.0f * static_cast<float>(i) / static_cast<float>(count - 1);
        strip.addVertex(Position(x * scale, (200 + 60 * std::sin(x / 50)) * scale));
    }
    return strip;
}

// The vertices move every frame, as a sea's do, so each draw triangulates again. At a
// scale of 1% next to nothing is rasterised: that case measures the triangulation.
void BM_PolygonDrawMoving(benchmark::State& state)
{
    if (!makeOffscreenContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    const float scale = static_cast<float>(state.range(1)) / 100;
    Polygon strip = wavyStrip(static_cast<int>(state.range(0)), scale);
    float lift = 0;
    for (auto _ : state) {
        lift = lift > 10 ? 0 : lift + 1;
        strip.getVertices()[2].y = (200 + lift) * scale;
        strip.draw(0, Position());
        glFinish();
    }
    state.counters["vertices"] = static_cast<double>(strip.getVertices().size());
}
BENCHMARK(BM_PolygonDrawMoving)
    ->ArgsProduct({{16, 64, 256}, {1, 100}})
    ->ArgNames({"points", "scale%"})
    ->Unit(benchmark::kMicrosecond);

void BM_PolygonDrawCached(benchmark::State& state)
{
    if (!makeOffscreenContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Polygon strip = wavyStrip(static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        strip.draw(0, Position());
        glFinish();
    }
}
BENCHMARK(BM_PolygonDrawCached)->Arg(256)->Unit(benchmark::kMicrosecond);

// An actor's collision outline: five pictures under a turned frame.
void BM_GraphicWorldShape(benchmark::State& state)
{
    if (!makeOffscreenContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    GraphicProperties placed;
    placed.setRotationAngle(30);
    Graphic graphic({}, placed, nullptr);
    std::vector<std::unique_ptr<BitmapPicture>> pictures;
    for (int i = 0; i < 5; ++i) {
        pictures.push_back(std::make_unique<BitmapPicture>("", GraphicProperties(), nullptr, 0));
        pictures.back()->setWidth(100);
        pictures.back()->setHeight(50);
        graphic.addPicture(pictures.back().get());
    }
    glTranslatef(300, 200, 0);
    for (auto _ : state) {
        std::unique_ptr<Shape> world(graphic.getWorldShape());
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_GraphicWorldShape)->Unit(benchmark::kMicrosecond);

// A page of the instruction box: opened font, wrapped paragraph, new texture.
void BM_TextRender(benchmark::State& state)
{
    if (!makeOffscreenContext()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    TextPicture page(font,
                     "Chantez doucement pour lever une petite vague, plus fort pour une grande. "
                     "Le bateau suit la mer: attrapez les essences qui flottent autour de lui.",
                     24, TextPicture::Blended, Color(1, 1, 1, 1), 0, 380, Color(0, 0, 0, 0));
    for (auto _ : state) {
        page.unloadTexture();
        page.render();
    }
    state.counters["lines"] = page.getTextHeight() / 28;
}
BENCHMARK(BM_TextRender)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
