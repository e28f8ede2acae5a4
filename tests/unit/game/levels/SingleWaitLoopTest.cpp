// The pattern for "something every few seconds": a wait that spawns an essence and starts
// itself again, both repeating. The wait between two firings keeps it from being a circle:
// it runs as long as the level does (the level checker says the same: see LevelCheckTest).
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "LevelRun.h"
#include "game/world/Level.h"
#include "support/GlContext.h"

namespace {

const char* const loop = "tests/fixtures/levels/single-wait-loop.tid";

int essencesInPlay()
{
    int count = 0;
    for (const TidalGameObject* actor : Level::getInstance()->getActors())
        count += actor->getClassName() == "Essence";
    return count;
}

class SingleWaitLoop : public GlContextTest {};

}  // namespace

TEST_F(SingleWaitLoop, SpawnsEveryThreeSecondsForAMinute)
{
    std::ostringstream console;
    std::streambuf* kept = std::cout.rdbuf(console.rdbuf());
    LevelRun run(loop, 60000);
    int spawned = 0;
    run.play([&](LevelRun&) {
        spawned = std::max(spawned, essencesInPlay());
        return Voice{};
    }, [](const std::string&) {});
    std::cout.rdbuf(kept);
    // One every 3 s and a frame, from the first, for as long as it was played.
    EXPECT_GE(run.getFrame() * framePeriod, 60000u);
    EXPECT_NEAR(spawned, run.getFrame() * framePeriod / 3033.0, 1.5);
    EXPECT_EQ(console.str().find("Trigger chain cut"), std::string::npos) << console.str();
}
