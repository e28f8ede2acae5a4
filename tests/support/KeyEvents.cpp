/*
 * Fills in SDL events by hand and queues them, then counts what waits by peeking, which leaves the
 * queue intact.
 */
#include "support/KeyEvents.h"

namespace keyEvents {

void push(Uint8 type, SDLKey sym, Uint16 typed)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = typed;
    SDL_PushEvent(&e);
}

int queued()
{
    SDL_Event events[64];
    SDL_PumpEvents();
    return SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

} // namespace keyEvents
