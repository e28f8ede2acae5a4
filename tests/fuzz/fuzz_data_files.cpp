// Fuzz target for the data-file readers: every input is written to a file and read as the
// game reads its files, through the one loader that serves levels, the HUD layout, the
// sound pools and the player profiles, then through the level-information reader the menu
// uses. The level world it fills is destroyed after each input, as leaving a level does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/GameManager.h"
#include "game/data/XmlLoader.h"
#include "game/world/Level.h"

namespace {

std::string inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("TIDES_AUDIO", "null", 0);
    GameManager::getInstance()->init(0, 0, 320, 240, 32, 30, 0, "fuzz");
    const char* folder = std::getenv("TMPDIR");
    inputPath = std::string(folder && *folder ? folder : "/tmp") + "/tides-fuzz-" +
                std::to_string(getpid()) + ".tid";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    XmlLoader::load(inputPath);
    XmlLoader::readLevelInfo(inputPath);
    Level::destroy();
    return 0;
}
