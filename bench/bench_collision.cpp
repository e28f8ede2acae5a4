// One frame's collision step of the play screen: the boat registered against 200 actors,
// then tested. Outlines are the objects' own shapes turned with their graphics, as in play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "engine/motion/Collision.h"
#include "game/world/TidalGameObject.h"

namespace {

Shape regularPolygon(int corners, float radius)
{
    std::vector<Position> vertices;
    for (int i = 0; i < corners; ++i) {
        const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(corners);
        vertices.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return Shape({Polygon(vertices)});
}

struct Actor {
    Actor(const Shape& outline, Position at, float angle)
        : graphic({}, GraphicProperties(), nullptr), shape(outline)
    {
        graphic.getProperties().setRotationAngle(angle);
        object.setGraphic(&graphic);
        object.setShape(&shape);
        object.setPosition(at);
        object.setUseGraphicShape(false);
    }
    Graphic graphic;
    Shape shape;
    TidalGameObject object;
};

void BM_BoatAgainst200Actors(benchmark::State& state)
{
    const Shape hull({Polygon({{-60, -10}, {-40, -25}, {40, -25}, {60, -10}, {55, 10},
                               {20, 15}, {-20, 15}, {-55, 10}})});
    Actor boat(hull, Position(512, 300), 12);
    std::vector<std::unique_ptr<Actor>> actors;
    const Shape essence = regularPolygon(8, 16);
    for (int i = 0; i < 200; ++i) {
        // A grid over the view; the ones near the boat's place overlap its hull.
        const Position at(25.0f + 50.0f * static_cast<float>(i % 20), 40.0f + 70.0f * static_cast<float>(i / 20));
        actors.push_back(std::make_unique<Actor>(essence, at, static_cast<float>(i * 7)));
    }
    for (auto _ : state) {
        Collision::clearCollisions();
        for (const auto& actor : actors)
            Collision::registerCollision(&boat.object, &actor->object, true, false);
        Collision::testCollisions();
    }
    Collision::clearCollisions();
}
BENCHMARK(BM_BoatAgainst200Actors)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
