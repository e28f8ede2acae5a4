#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/AudioSupport.h"
#include "unit/engine/graphics/TestImages.h"

// The files the display widgets open by their fixed relative paths, made in a scratch
// folder that the test works in: a real font under both font names, the two timer sounds
// and two parchments 256 pixels high.
class HudFiles {
public:
    static constexpr int parchmentHeight = 256;

    HudFiles() : previous(std::filesystem::current_path())
    {
        namespace fs = std::filesystem;
        const fs::path root = scratch.file("");
        fs::create_directories(root / "res/fonts");
        fs::create_directories(root / "res/snd");
        fs::create_directories(root / "res/img");
        const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        fs::create_symlink(font, root / "res/fonts/4990810_.TTF");
        fs::create_symlink(font, root / "res/fonts/BUDHAND2.TTF");
        const std::vector<float> tick = sine(880, 0.3f, 4800);
        fs::copy_file(writeWav("count.wav", tick), root / "res/snd/count.wav");
        fs::copy_file(writeWav("last.wav", tick), root / "res/snd/last.wav");
        const testimages::Rgba paper{230, 210, 160, 255};
        testimages::writeQuadrants((root / "res/img/parchemin.png").string(), 64, parchmentHeight,
                                   paper, paper, paper, paper);
        testimages::writeQuadrants((root / "res/img/parchemin_next.png").string(), 64,
                                   parchmentHeight, paper, paper, paper, paper);
        fs::current_path(root);
    }
    ~HudFiles() { std::filesystem::current_path(previous); }

private:
    testimages::ScratchDir scratch;
    std::filesystem::path previous;
};
