// Plays levels one after the other as the menu does: a new play screen for each, left and
// freed when its level is over. Each level is played for a number of frames, then ended as
// a trigger would end it, and the program waits for the screen to come back. It prints, so
// that a script can see what grows and how steady the frames are:
//   "minute M rss KB"                     every 1800 frames of play
//   "level N rss KB frames F ms P50 P95 P99 MAX mean MEAN heap KB"   after each level: the
//                                          time between frames of play in milliseconds, and
//                                          what the program holds of the heap it has
// Arguments: how many levels, frames played in each, then the level files to cycle through.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include <SDL/SDL.h>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/world/Level.h"

namespace {

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

// Heap the program holds (small blocks in use and large mapped ones), as against what the
// allocator keeps mapped for later.
long heapInUseKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// A play screen whose level ends after a given number of frames.
class TimedPlay : public PlayScreen {
public:
    TimedPlay(const std::string& file, const UserProfile* profile, int frames)
        : PlayScreen(file, profile), frames(frames)
    {
    }

    void update() override
    {
        const uint32_t now = SDL_GetTicks();
        if (!isEnded()) {
            if (last != 0)
                intervals.push_back(now - last);
            if (++played % 1800 == 0)
                std::printf("minute %d rss %ld\n", played / 1800, residentKilobytes());
        }
        last = now;
        PlayScreen::update();
        if (--frames == 0)
            endLevel("Fin du niveau");
    }

    // The frames of the last level played, kept when its screen is freed.
    static std::vector<uint32_t> intervals;

private:
    int frames;
    int played = 0;
    uint32_t last = 0;
};

std::vector<uint32_t> TimedPlay::intervals;

uint32_t percentile(std::vector<uint32_t> sorted, double p)
{
    if (sorted.empty())
        return 0;
    return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
}

// The screen the levels come back to, as the menu would be.
class Director : public GameState {
public:
    Director(int levels, int frames, std::vector<std::string> files)
        : levels(levels), frames(frames), files(std::move(files))
    {
    }

    // The report waits for the next frame: the left play screen is freed at the end of the
    // frame that left it, and what it held must not count.
    void enter() override { reportDue = played > 0; }

    void update() override
    {
        if (reportDue)
            report();
        reportDue = false;
        if (played == levels) {
            GameManager::getInstance()->stop();
            return;
        }
        Level::getInstance()->setReturnScreen(this);
        const std::string& file = files[static_cast<size_t>(played) % files.size()];
        ++played;
        GameManager::getInstance()->changeState(new TimedPlay(file, &profile, frames));
    }

private:
    void report()
    {
        std::vector<uint32_t> sorted = TimedPlay::intervals;
        std::sort(sorted.begin(), sorted.end());
        const double mean = sorted.empty() ? 0.0
            : std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
        std::printf("level %d rss %ld frames %zu ms %u %u %u %u mean %.2f heap %ld\n", played,
                    residentKilobytes(), sorted.size(), percentile(sorted, 0.5),
                    percentile(sorted, 0.95), percentile(sorted, 0.99),
                    sorted.empty() ? 0u : sorted.back(), mean, heapInUseKilobytes());
        TimedPlay::intervals.clear();
    }

    int levels;
    int frames;
    std::vector<std::string> files;
    int played = 0;
    bool reportDue = false;
    UserProfile profile{"cycle", 40, 180, 0.6f};
};

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 4) {
        std::printf("usage: level_cycle LEVELS FRAMES LEVEL_FILE...\n");
        return 2;
    }
    GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "level cycle");
    Director director(std::atoi(argv[1]), std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    GameManager::getInstance()->run(&director);
    Level::destroy();
    std::printf("done rss %ld\n", residentKilobytes());
    return 0;
}
