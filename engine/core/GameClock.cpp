/*
 * Subtracts the summed length of the finished pauses from SDL's tick count.
 */
#include "engine/core/GameClock.h"

#include <SDL/SDL.h>

bool GameClock::paused = false;
uint32_t GameClock::pausedAt = 0;
uint32_t GameClock::pausedFor = 0;

uint32_t GameClock::now()
{
    return SDL_GetTicks() - pausedFor;
}

void GameClock::pause()
{
    if (paused)
        return;
    paused = true;
    pausedAt = SDL_GetTicks();
}

void GameClock::resume()
{
    if (!paused)
        return;
    paused = false;
    // The unsigned difference stays right even if the tick count wraps during the pause.
    pausedFor += SDL_GetTicks() - pausedAt;
}
