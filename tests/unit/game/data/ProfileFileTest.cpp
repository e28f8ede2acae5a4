/*
 * Covers the storing of players in an XML profile and their reading back. Each fixture test works
 * in a fresh temporary folder: it typically writes a starting file, calls ProfileFile, then
 * compares the raw bytes on disk or the list that XmlLoader reads from them. An append takes a
 * lock file in the folder, writes the new document to a temporary file beside the profile and
 * renames it into place. The tests therefore also check that a failure leaves the old file
 * unchanged, no temporary file behind and a reason on the console.
 */
#include <gtest/gtest.h>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/data/ProfileFile.h"
#include "game/data/ProfileLock.h"
#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"
#include "support/Files.h"

namespace {

// Any failure of stat counts as absent, a path that may not be searched included.
bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A profile with no player yet. Its declared encoding is Latin-1, so an accented letter in a name
// is a single byte in the file, such as E9 in the first append below.
const char* const emptyPlayers =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n  <userData/>\n</tides>\n";

struct ProfileFileTest : ::testing::Test {
    std::string folder;
    std::string file;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs an array of its own and not a
        // string literal.
        char pattern[] = "/tmp/tides-profiles-XXXXXX";
        folder = mkdtemp(pattern);
        file = folder + "/userData.tid";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // What the folder holds besides the profile: a write leaves no temporary file behind.
    std::string leftovers() const
    {
        // Each name is followed by a space, so an empty result means that nothing was left, and a
        // failed check prints what stayed.
        std::string names;
        // The lock stays: removing it would let two games lock two different files.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path() != file && entry.path().filename() != ProfileLock::fileName)
                names += entry.path().filename().string() + " ";
        return names;
    }

    std::shared_ptr<UserProfileList> players() const
    {
        // Reads through XmlLoader and not ProfileFile::load, so the check looks at what append
        // wrote and not at how ProfileFile reports it.
        return XmlLoader::loadAs<UserProfileList>(file);
    }
};

} // namespace

TEST(ProfileFormat, LoudestKeepsSixDecimals)
{
    struct Case { float loudest; const char* text; };
    for (const Case& c : {Case{0.25f, "0.250000"}, Case{12.5f, "12.500000"}, Case{0.5f, "0.500000"},
                          Case{0, "0.000000"}})
        EXPECT_EQ(ProfileFile::formatLoudest(c.loudest), c.text) << c.loudest;
}

TEST_F(ProfileFileTest, AnEmptyListGainsOnePlayerThatReadsBack)
{
    writeFile(file, emptyPlayers);
    ASSERT_TRUE(ProfileFile::append(file, UserProfile("Zo\xE9", -3, 412, 0.25f)));

    const std::string written = readFile(file);
    EXPECT_NE(written.find("name=\"Zo\xE9\""), std::string::npos) << written;
    EXPECT_NE(written.find("lowest=\"-3\""), std::string::npos);
    EXPECT_NE(written.find("highest=\"412\""), std::string::npos);
    EXPECT_NE(written.find("loudest=\"0.250000\""), std::string::npos);
    // rfind with start 0 can match at the first character alone, which makes it a test for a
    // prefix.
    EXPECT_EQ(written.rfind("<?xml", 0), 0u) << "the declaration comes first";
    EXPECT_NE(written.find("ISO-8859-1"), std::string::npos) << "the declared encoding is kept";

    auto list = players();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const UserProfile& p = list->front();
    EXPECT_EQ(p.name, "Zo\xE9");
    EXPECT_EQ(p.lowest, -3);
    EXPECT_EQ(p.highest, 412);
    EXPECT_FLOAT_EQ(p.loudest, 0.25f);
    EXPECT_EQ(leftovers(), "");
}

TEST_F(ProfileFileTest, PlayersPileUpInOrderWithoutBlankLines)
{
    writeFile(file, emptyPlayers);
    ProfileFile::append(file, UserProfile("Ana", 10, 300, 12.5f));
    ProfileFile::append(file, UserProfile("Ana", 12, 310, 2));
    ProfileFile::append(file, UserProfile("Bob", 20, 200, 1));

    auto list = players();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    auto it = list->begin();
    EXPECT_EQ(it->name, "Ana");
    EXPECT_FLOAT_EQ(it->loudest, 12.5f);
    EXPECT_EQ((++it)->name, "Ana") << "the same name is stored twice";
    EXPECT_EQ(it->lowest, 12);
    EXPECT_EQ((++it)->name, "Bob");

    // Writing again what was read must not add indentation at each pass.
    const std::string text = readFile(file);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_NE(line.find_first_not_of(" \t\r"), std::string::npos) << "blank line " << count;
    }
    // Eight lines are the declaration, tides, userData, three users and the two closing tags.
    EXPECT_LE(count, 8) << text;
}

TEST_F(ProfileFileTest, EveryUserDataElementGetsThePlayer)
{
    // The first userData is empty and the last already holds Old, with an unrelated element
    // between them.
    writeFile(file, "<?xml version=\"1.0\"?>\n<tides><userData/><other/><userData>"
                    "<user name=\"Old\" lowest=\"1\" highest=\"2\" loudest=\"3\"/></userData></tides>");
    ProfileFile::append(file, UserProfile("New", 5, 6, 0.5f));
    auto list = players();
    ASSERT_TRUE(list);
    // Old and New come from the last section; the first holds a New of its own that does not show
    // in this list.
    ASSERT_EQ(list->size(), 2u) << "the last userData is what the load returns";
    EXPECT_EQ(list->front().name, "Old");
    EXPECT_EQ(list->back().name, "New");
    const std::string text = readFile(file);
    // The first and the last match differ in place when the name is stored more than once.
    EXPECT_NE(text.find("name=\"New\""), text.rfind("name=\"New\"")) << text;
    EXPECT_NE(text.find("UTF-8"), std::string::npos) << "a file that declares none is UTF-8";
}

TEST_F(ProfileFileTest, AMissingFileIsCreatedSoThePlayerIsKept)
{
    testing::internal::CaptureStdout();
    // A missing file is no error for append: it makes one and adds the player to it. The output is
    // caught to keep it off the test's console.
    EXPECT_TRUE(ProfileFile::append(file, UserProfile("First", 1, 2, 3)));
    testing::internal::GetCapturedStdout();
    auto list = players();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().name, "First");

    std::remove(file.c_str());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ProfileFile::ensureExists(file));
    testing::internal::GetCapturedStdout();
    list = players();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
}

TEST_F(ProfileFileTest, AFileThatDoesNotParseIsNeverOverwritten)
{
    const std::string broken = "<tides><userData><user name=\"Kept\" lowest=\"1\"</userData>";
    writeFile(file, broken);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ProfileFile::append(file, UserProfile("Lost", 1, 2, 3)));
    const std::string console = testing::internal::GetCapturedStdout();
    // Byte for byte the same: a file that cannot be parsed may still hold players to recover by
    // hand, so append must refuse to replace it.
    EXPECT_EQ(readFile(file), broken);
    EXPECT_NE(console.find("\"Lost\" could not be stored"), std::string::npos) << console;
    EXPECT_EQ(leftovers(), "");
}

TEST_F(ProfileFileTest, AFailureBeforeTheRenameLeavesTheOldFileWhole)
{
    writeFile(file, emptyPlayers);
    ProfileFile::append(file, UserProfile("Kept", 1, 2, 3));
    const std::string before = readFile(file);

    std::string written;
    // Takes the place of the rename, the last step of a write. It receives the temporary file's
    // path, reads it while it still exists and returns false, as a failed rename would.
    const auto crash = [&](const std::string& from, const std::string&) {
        written = readFile(from);
        return false;
    };
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ProfileFile::append(file, UserProfile("Lost", 4, 5, 6), crash));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(written.find("Lost"), std::string::npos) << "the new file was complete";
    EXPECT_EQ(readFile(file), before);
    // A failed append removes its temporary file itself.
    EXPECT_EQ(leftovers(), "");
    EXPECT_NE(console.find("not be stored"), std::string::npos) << console;
}

TEST_F(ProfileFileTest, MissingAttributesReadAsEmptyAndZero)
{
    writeFile(file, "<tides><userData><user/><note/><user name=\"B\" loudest=\"2.5\"/></userData></tides>");
    auto list = players();
    ASSERT_TRUE(list);
    // The bare user counts as a player, the note does not.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->front().name, "");
    EXPECT_EQ(list->front().lowest, 0);
    EXPECT_EQ(list->front().highest, 0);
    EXPECT_EQ(list->front().loudest, 0);
    EXPECT_FLOAT_EQ(list->back().loudest, 2.5f);
}

TEST_F(ProfileFileTest, LoadingABrokenFileGivesNoPlayersAndKeepsIt)
{
    writeFile(file, "<tides><userData>");
    testing::internal::CaptureStdout();
    auto list = ProfileFile::load(file);
    const std::string console = testing::internal::GetCapturedStdout();
    // An unreadable file gives an empty list and not null, and the message names the path.
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(readFile(file), "<tides><userData>");
    EXPECT_NE(console.find(file), std::string::npos);
}

TEST_F(ProfileFileTest, AWriterWaitsForAnotherGameAndGivesUpOnOneThatHangs)
{
    writeFile(file, emptyPlayers);
    // Another game holding the folder's lock (a lock of its own open file, as a process has).
    const int other = ::open((folder + "/" + ProfileLock::fileName).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::thread done([other] {
        // The writer has to outlast these 300 ms, so its patience must be longer than that with
        // room to spare.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::flock(other, LOCK_UN);
    });
    EXPECT_TRUE(ProfileFile::append(file, UserProfile("Patient", 1, 2, 3)));
    // Joined before the lock is taken again: a late unlock by the thread would release the second
    // lock, as both use the same descriptor.
    done.join();

    // This time nobody lets go, so append has to give up by itself.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ProfileFile::append(file, UserProfile("Bloque", 4, 5, 6)));
    const std::string console = testing::internal::GetCapturedStdout();
    ::close(other);
    // EWOULDBLOCK is what a non-blocking flock reports on a lock held elsewhere.
    EXPECT_NE(console.find("\"Bloque\" could not be stored: the file " + file +
                           " is being written by another game (" + std::strerror(EWOULDBLOCK) + ")"),
              std::string::npos)
        << console;
    auto list = players();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().name, "Patient");
}

TEST_F(ProfileFileTest, TemporaryFilesLeftByADeadGameAreSweptAndOthersKept)
{
    writeFile(file, emptyPlayers);
    const std::string stale = file + ".0123abcd.tmp";
    writeFile(stale, "<tides><userData><user name=\"half");
    // The same ending, but without the profile's name in front: it does not come from a write of
    // this profile and must stay.
    const std::string notOurs = folder + "/notes.0123abcd.tmp";
    writeFile(notOurs, "kept");
    ASSERT_TRUE(ProfileFile::append(file, UserProfile("Next", 1, 2, 3)));
    EXPECT_FALSE(exists(stale));
    EXPECT_EQ(readFile(notOurs), "kept");
}

// The names hold the accented letters of French: stored in the encoding the file declares,
// they read back as the game's Latin-1 bytes.
TEST_F(ProfileFileTest, AccentedNamesRoundTripInTheFilesEncoding)
{
    const std::string name = "m\xe9l\xe8\xe7 \xea\xeb\xe0\xe2\xe4";
    const std::string more = "\xee\xef\xf4\xf6\xf9\xfb\xfc";
    // stored is what the raw file must contain. For these letters UTF-8 takes two bytes, C3 and
    // the Latin-1 value less 40 hex, so E9 becomes C3 A9.
    struct Case { const char* declared; std::string stored; };
    const Case cases[] = {
        {"ISO-8859-1", "name=\"" + name + "\""},
        {"UTF-8", "name=\"m\xc3\xa9l\xc3\xa8\xc3\xa7 \xc3\xaa\xc3\xab\xc3\xa0\xc3\xa2\xc3\xa4\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        writeFile(file, std::string("<?xml version=\"1.0\" encoding=\"") + c.declared +
                            "\"?>\n<tides>\n  <userData/>\n</tides>\n");
        ASSERT_TRUE(ProfileFile::append(file, UserProfile(name, 1, 2, 0.5f)));
        // The second append parses and writes again what the first stored, so a name changed by
        // the trip would show.
        ASSERT_TRUE(ProfileFile::append(file, UserProfile(more, 3, 4, 0.5f)));
        EXPECT_NE(readFile(file).find(c.stored), std::string::npos) << readFile(file);
        auto list = players();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ(list->front().name, name);
        EXPECT_EQ(list->back().name, more);
    }
}

// A profile made private, or read-only, stays so when a player is added; a folder where the
// lock cannot be made says why, in the system's words.
TEST_F(ProfileFileTest, TheFileKeepsItsModeAndFailuresSayWhy)
{
    for (const mode_t mode : {0600, 0444, 0640}) {
        writeFile(file, emptyPlayers);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        // A read-only profile can still gain a player: the rename replaces the directory entry,
        // which needs write permission on the folder and not on the file.
        ASSERT_TRUE(ProfileFile::append(file, UserProfile("Discret", 1, 2, 3))) << std::oct << mode;
        struct stat info;
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file type: 0100600 for a regular file becomes 0600.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
        ASSERT_TRUE(players());
        EXPECT_EQ(players()->size(), 1u);
    }
    ::chmod(file.c_str(), 0644);
    // The lock's place taken by a folder: open fails, and the system says why.
    const std::string lockPath = folder + "/" + ProfileLock::fileName;
    // The appends above left a lock file here; it has to go before a folder can take its name.
    std::filesystem::remove(lockPath);
    std::filesystem::create_directory(lockPath);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ProfileFile::append(file, UserProfile("Perdu", 1, 2, 3)));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("is in a folder where its lock cannot be made (" + std::string(std::strerror(EISDIR)) + ")"),
              std::string::npos) << console;
    std::filesystem::remove(lockPath);
}

// The player file's limits leave room for a hundred thousand players with long names.
TEST_F(ProfileFileTest, AHundredThousandPlayersAreReadAndOneMoreStored)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n  <userData>\n";
    // A line is about 100 bytes, so the file comes to some 10 MB.
    for (int i = 0; i < 100000; ++i)
        text += "    <user name=\"Joueuse au tr\xe8s long nom num\xe9ro " + std::to_string(i) +
                "\" lowest=\"44\" highest=\"177\" loudest=\"0.500000\"/>\n";
    text += "  </userData>\n</tides>\n";
    writeFile(file, text);
    ASSERT_TRUE(ProfileFile::append(file, UserProfile("Encore une", 1, 2, 3)));
    const auto list = ProfileFile::load(file);
    ASSERT_EQ(list->size(), 100001u);
    EXPECT_EQ(list->back().name, "Encore une");
}
