/*
 * Pins how the data folder is derived from the path of the running program, and which path a
 * player's file gets when the program runs from its source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Folders.h"

TEST(Folders, AnInstalledProgramHasItsDataFolderBesideItsOwn)
{
    char pattern[] = "/tmp/tides-folders-XXXXXX";
    const std::string prefix = mkdtemp(pattern);
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/singing-tides");
    EXPECT_EQ(Folders::installedDataFolder(prefix + "/bin/singing-tides"), "")
        << "a data folder without resources is not the game's";
    // Only the res folder makes the lookup succeed. The answer keeps the "/bin/.." step instead of
    // being normalised, so it must be compared as text.
    std::filesystem::create_directories(prefix + "/share/singing-tides/res");
    EXPECT_EQ(Folders::installedDataFolder(prefix + "/bin/singing-tides"), prefix + "/bin/../share/singing-tides");
    EXPECT_EQ(Folders::installedDataFolder(prefix + "/build/tides"), "") << "a build tree is not installed";
    EXPECT_EQ(Folders::installedDataFolder("tides"), "");
    EXPECT_EQ(Folders::installedDataFolder(""), "");
    std::filesystem::remove_all(prefix);
}

TEST(Folders, FromASourceTreeThePlayersStayInIt)
{
    ASSERT_FALSE(Folders::isInstalled());
    EXPECT_EQ(Folders::userDataFile("userData.tid", "./res/dat/userData.tid"), "./res/dat/userData.tid");
}
