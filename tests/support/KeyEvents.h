#pragma once

#include <SDL/SDL.h>

// Events put in SDL's queue as the keyboard would, for the screens that read it.
namespace keyEvents {

// An event of `type` (a key pressed or released, or any other) for the key `sym`, with the
// character it types.
void push(Uint8 type, SDLKey sym, Uint16 typed = 0);
// How many events wait in the queue (64 at the most), looked at without taking them.
int queued();

} // namespace keyEvents
