/*
 * Reads a sound pool fixture and checks that pools sit in a map under their exact names, with
 * several allowed for one name, each holding sounds of its own.
 */
#include <gtest/gtest.h>

#include "engine/sound/PitchedSound.h"
#include "game/data/SoundPoolSet.h"
#include "game/data/XmlLoader.h"

TEST(SoundPoolReader, PoolsAreKeptByExactNameEachWithItsOwnSounds)
{
    auto set = XmlLoader::loadAs<SoundPoolSet>("tests/fixtures/data/soundPools.tid");
    ASSERT_TRUE(set);
    EXPECT_FLOAT_EQ(set->pitchRange, 1.3f);
    EXPECT_EQ(set->crossfadingSpeed, 500);
    EXPECT_FLOAT_EQ(set->maxDist, 800);

    EXPECT_EQ(set->pools.count("earth"), 0u) << "Earth with a capital is another name";
    ASSERT_EQ(set->pools.count("Earth"), 1u);
    ASSERT_EQ(set->pools.at("water").size(), 2u);
    const SoundPool& first = set->pools.at("water").front();
    const SoundPool& second = set->pools.at("water").back();
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u) << "other children are not sounds";
    EXPECT_NE(first.getSound(0), second.getSound(0));
    // An element without sounds still makes a pool, an empty one.
    EXPECT_EQ(set->pools.at("air").front().size(), 0u);
    // The pitch range of 1.3 is not applied on reading.
    EXPECT_FLOAT_EQ(first.getSound(0)->getPitchFactor(), 1);
}
