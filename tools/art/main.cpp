// Draws every picture of the game into the image folder. Deterministic: the same build
// always writes the same files.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "art/Canvas.h"
#include "art/Families.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: %s IMAGE_FOLDER FONT_FOLDER\n", argv[0]);
        return 1;
    }
    const std::string root = argv[1], fonts = argv[2];
    for (const char* sub : {"essences", "mouth", "ear", "god", "pirate", "bg", "hud", "meter", "icon"})
        std::filesystem::create_directories(root + "/" + sub);

    // The families share nothing but the catalogue, so they are drawn side by side.
    std::vector<std::function<void()>> families = {
        [&] { art::drawEssences(root); },   [&] { art::drawMouth(root); },
        [&] { art::drawEar(root); },        [&] { art::drawGod(root); },
        [&] { art::drawPirates(root); },    [&] { art::drawPirateCrew(root); },
        [&] { art::drawScrolls(root, fonts); }, [&] { art::drawScenery(root); },
        [&] { art::drawBackdrops(root); },  [&] { art::drawHud(root); },
        [&] { art::drawMeter(root); },      [&] { art::drawIcons(root + "/icon"); },
    };
    std::vector<std::thread> workers;
    for (auto& family : families) workers.emplace_back(family);
    for (auto& worker : workers) worker.join();
    art::writeCatalogue(root + "/cells.txt");
    return 0;
}
