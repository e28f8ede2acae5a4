// Synthesises every sound of the game into the sound folder. Deterministic: the same build
// always writes the same files.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sound/Families.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: %s SOUND_FOLDER\n", argv[0]);
        return 1;
    }
    const std::string root = argv[1];
    for (const char* sub : {"sea", "pirate", "menu", "essences"}) std::filesystem::create_directories(root + "/" + sub);
    std::vector<std::function<void()>> families = {
        [&] { snd::makeSea(root); },      [&] { snd::makePirates(root); },       [&] { snd::makeInterface(root); },
        [&] { snd::makeGodVoice(root); }, [&] { snd::makeEssencePools(root); },
        [&] { snd::makeAmbience(root); },
    };
    std::vector<std::thread> workers;
    for (auto& family : families) workers.emplace_back(family);
    for (auto& worker : workers) worker.join();
    return 0;
}
