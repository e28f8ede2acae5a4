/*
 * Feeds an UnderrunWatch late and punctual blocks written as strings, and checks how it counts
 * underruns and when it asks for a longer buffer. longerLatency() returns 0 for no change, else
 * the new latency in seconds; asking takes the step, so a second call straight after returns 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/audio/UnderrunWatch.h"

namespace {

// The device's flags block by block, as a string: '!' a block flagged late, '.' one on time.
void hear(audio::UnderrunWatch& watch, const std::string& blocks)
{
    for (char block : blocks)
        watch.hear(block == '!');
}

TEST(UnderrunWatch, ARunOfLateBlocksIsOneUnderrun)
{
    const struct {
        const char* blocks;
        int underruns;
    } cases[] = {
        {"........", 0},
        {"..!.....", 1},
        {"..!!!!..", 1},  // the device flags the blocks after a gap until it has caught up
        {"!..!!.!.", 3},
        {"!!!!!!!!", 1},
    };
    for (const auto& c : cases) {
        audio::UnderrunWatch watch(0.064);
        hear(watch, c.blocks);
        EXPECT_EQ(watch.getUnderruns(), c.underruns) << c.blocks;
    }
}

TEST(UnderrunWatch, RepeatedUnderrunsDoubleTheBufferUpToTheLimit)
{
    audio::UnderrunWatch watch(0.064);
    EXPECT_EQ(watch.longerLatency(), 0) << "no underrun yet";
    hear(watch, "!.!.");
    EXPECT_EQ(watch.longerLatency(), 0) << "two underruns are not yet a busy machine";

    // Six rounds give only three steps, 0.064 doubling to 0.128, 0.256 and 0.512. The later rounds
    // return 0 because the limit is reached, and add nothing to the list.
    std::vector<double> steps;
    for (int round = 0; round < 6; ++round) {
        hear(watch, "!.!.!.");
        if (const double latency = watch.longerLatency())
            steps.push_back(latency);
        EXPECT_EQ(watch.longerLatency(), 0) << "one step per run of underruns";
    }
    EXPECT_EQ(steps, (std::vector<double>{0.128, 0.256, 0.512}));
    EXPECT_EQ(watch.getLatency(), audio::UnderrunWatch::longestLatency);
}

TEST(UnderrunWatch, AnOddStartingBufferStopsAtTheLimit)
{
    // Doubling 0.3 would give 0.6, past the limit of 0.512, so the step is cut short there.
    audio::UnderrunWatch watch(0.3);
    hear(watch, "!.!.!.");
    EXPECT_EQ(watch.longerLatency(), audio::UnderrunWatch::longestLatency);
    hear(watch, "!.!.!.");
    EXPECT_EQ(watch.longerLatency(), 0);
}

} // namespace
