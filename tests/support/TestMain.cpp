#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The game keeps sounds, textures and the manager alive until exit by design, and so do
// the GL and SDL libraries; leak reports would only list those.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

// Tests never open a window or a sound card, whoever starts them.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("TIDES_AUDIO", "manual", 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The software GL driver's exit handler joins its render threads and now and then waits
    // for ever; nothing is left to do at exit, so it is skipped.
    std::fflush(nullptr);
    std::_Exit(result);
}
