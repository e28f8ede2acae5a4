/*
 * Writes fully transparent PNG strips into one scratch directory on first use and makes that
 * directory the current one while an object lives. The constructor asks tree() for the directory,
 * and tree() fills it by passing each entry of strips() to write(). The working directory belongs
 * to the whole process, so objects that overlap must be destroyed in reverse order of their
 * creation.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "unit/engine/graphics/TestImages.h"

// A scratch resource tree holding blank strips of the puppets' and the pirate's real sizes,
// made the working directory for the life of the object, so that textures really load.
// The tree is written once per test program.
class PuppetArt {
public:
    PuppetArt()
    {
        // Noted before the switch, since the destructor has nothing else to go back to.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(tree().file(""));
    }
    ~PuppetArt() { std::filesystem::current_path(previous); }

    // Strips are laid out this many cells a row unless a user needs a given width.
    static constexpr int defaultColumns = 8;

private:
    // Sizes are in pixels. The cell count is that of the whole strip, and the rows follow from it
    // and the columns.
    struct Strip {
        const char* path;
        int cellWidth, cellHeight, cells, columns;
    };

    static std::vector<Strip> strips()
    {
        return {
            {"res/img/mouth/mouth_body_01.png", 80, 85, 36, 6},
            {"res/img/mouth/mouth_body_02.png", 80, 85, 18, 3},
            {"res/img/mouth/mouth_right_arm.png", 30, 30, 51, defaultColumns},
            {"res/img/mouth/mouth_left_arm.png", 78, 78, 58, defaultColumns},
            {"res/img/mouth/mouth_legs_idle_face.png", 48, 19, 51, defaultColumns},
            {"res/img/mouth/mouth_legs_idle_34.png", 25, 19, 51, defaultColumns},
            {"res/img/mouth/mouth_legs_idle_profile.png", 18, 22, 51, defaultColumns},
            {"res/img/ear/ear_body.png", 50, 80, 29, defaultColumns},
            {"res/img/ear/ear_run_back.png", 71, 71, 23, defaultColumns},
            {"res/img/ear/ear_run_front.png", 80, 64, 23, defaultColumns},
            {"res/img/ear/ear_jump_arms.png", 131, 80, 53, defaultColumns},
            {"res/img/ear/ear_jump_legs.png", 66, 39, 53, defaultColumns},
            {"res/img/ear/ear_catch_left.png", 39, 63, 16, defaultColumns},
            {"res/img/ear/ear_catch_right.png", 61, 63, 16, defaultColumns},
            {"res/img/ear/ear_idle_arms.png", 77, 54, 45, defaultColumns},
            {"res/img/ear/ear_idle_legs.png", 50, 30, 45, defaultColumns},
            {"res/img/pirate/galion.png", 312, 260, 1, 1},
            {"res/img/pirate/pirate1.png", 122, 122, 61, defaultColumns},
            {"res/img/pirate/pirate2_01.png", 107, 107, 36, defaultColumns},
            {"res/img/pirate/pirate3_01.png", 93, 93, 51, defaultColumns},
            {"res/img/pirate/pirate4.png", 96, 96, 52, defaultColumns},
            {"res/img/pirate/cloud.png", 512, 256, 1, 1},
        };
    }

    static const testimages::ScratchDir& tree()
    {
        // Declared before the flag, whose initialiser writes into it. Both are static, so later
        // objects get the same directory with its files in place.
        static testimages::ScratchDir scratch;
        static const bool written = [] {
            for (const Strip& s : strips())
                write(scratch, s);
            return true;
        }();
        (void)written;
        return scratch;
    }

    static void write(const testimages::ScratchDir& scratch, const Strip& s)
    {
        const std::string file = scratch.file(s.path);
        // The directories must exist before the image can be written into them.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        const int w = s.cellWidth * s.columns;
        // Rounded up so that a partly filled last row gets its full height: 61 cells in 8 columns
        // need (61 + 7) / 8 = 8 rows.
        const int h = s.cellHeight * ((s.cells + s.columns - 1) / s.columns);
        testimages::writePng(file, w, h,
                             std::vector<testimages::Rgba>(static_cast<size_t>(w * h), {0, 0, 0, 0}));
    }

    std::filesystem::path previous;
};
