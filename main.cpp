#include <cstdio>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"

#include <SDL/SDL.h>

namespace {

// The first screen until the menu exists: it keeps the loop running and draws nothing.
class FirstScreen : public GameState {
public:
    void update() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
};

} // namespace

int main(int, char**)
{
    // Line by line, so the console reads right even when it is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("***********************\n");
    std::printf("*  The Singing Tides  *\n");
    std::printf("***********************\n");
    GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0x80000001u, "Torvex");
    GameState* first = new FirstScreen();
    GameManager::getInstance()->run(first);
    delete first;
    return 0;
}
