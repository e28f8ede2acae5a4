// The player file against a second game and planted links: games storing players at the
// same moment keep every one of them; a link planted at the old temporary name is never
// written through; a profile that is itself a link is stored in its target, the link kept;
// one that leads nowhere stores nothing and says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/ProfileFile.h"
#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"

namespace fs = std::filesystem;

namespace {

const char* const emptyPlayers =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n  <userData/>\n</tides>\n";

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::multiset<std::string> namesIn(const std::string& file)
{
    std::multiset<std::string> names;
    if (auto players = XmlLoader::loadAs<UserProfileList>(file))
        for (const UserProfile& p : *players)
            names.insert(p.name);
    return names;
}

struct ProfileWrites : ::testing::Test {
    fs::path folder;
    std::string file;

    void SetUp() override
    {
        char pattern[] = "/tmp/tides-profile-writes-XXXXXX";
        folder = mkdtemp(pattern);
        fs::create_directories(folder / "res/dat");
        fs::create_directories(folder / "elsewhere");
        file = (folder / "res/dat/userData.tid").string();
    }
    void TearDown() override { fs::remove_all(folder); }
};

} // namespace

TEST_F(ProfileWrites, GamesStoringPlayersAtOnceKeepThemAll)
{
    std::ofstream(file) << emptyPlayers;
    const int games = 4, playersEach = 12;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int g = 0; g < games; ++g) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Every game waits at the line, then all store their players together.
            close(start[1]);
            char go;
            (void)!read(start[0], &go, 1);
            bool all = true;
            for (int p = 0; p < playersEach; ++p)
                all = ProfileFile::append(file, UserProfile("g" + std::to_string(g) + "p" + std::to_string(p),
                                                            40, 170, 0.5f)) && all;
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game reported a player not stored";
    }
    const std::multiset<std::string> names = namesIn(file);
    EXPECT_EQ(names.size(), std::size_t(games * playersEach));
    for (int g = 0; g < games; ++g)
        for (int p = 0; p < playersEach; ++p)
            EXPECT_EQ(names.count("g" + std::to_string(g) + "p" + std::to_string(p)), 1u) << g << " " << p;
    // The profile and the lock that every game shares.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "res/dat"), fs::directory_iterator()), 2)
        << "no temporary file is left";
}

TEST_F(ProfileWrites, LinksAreNeverWrittenThroughExceptTheProfileItself)
{
    const std::string outside = (folder / "elsewhere/precious.txt").string();
    const std::string shared = (folder / "elsewhere/shared.tid").string();
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool stored;
        const char* said;
    };
    const Case cases[] = {
        {"a link at the old temporary name",
         [&] {
             std::ofstream(file) << emptyPlayers;
             fs::create_symlink(outside, file + ".tmp");
         },
         true, ""},
        {"the profile a link to a file shared elsewhere",
         [&] {
             std::ofstream(shared) << emptyPlayers;
             fs::create_symlink(shared, file);
         },
         true, ""},
        {"the profile a link that leads nowhere",
         [&] { fs::create_symlink(folder / "elsewhere/gone.tid", file); },
         false, " is a symbolic link to no file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "res/dat");
        fs::remove_all(folder / "elsewhere");
        fs::create_directories(folder / "res/dat");
        fs::create_directories(folder / "elsewhere");
        std::ofstream(outside) << "not a profile";
        c.plant();
        const bool wasLink = fs::is_symlink(file);

        testing::internal::CaptureStdout();
        EXPECT_EQ(ProfileFile::append(file, UserProfile("Nouveau", 40, 170, 0.5f)), c.stored);
        const std::string console = testing::internal::GetCapturedStdout();

        EXPECT_EQ(bytesOf(outside), "not a profile");
        EXPECT_EQ(fs::is_symlink(file), wasLink) << "a link stays a link, a file a file";
        EXPECT_EQ(namesIn(file).count("Nouveau"), c.stored ? 1u : 0u);
        EXPECT_NE(console.find(c.said), std::string::npos) << console;
        EXPECT_FALSE(fs::exists(folder / "elsewhere/gone.tid")) << "nothing made at a link's end";
    }
}
