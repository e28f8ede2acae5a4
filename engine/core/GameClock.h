#pragma once

#include <cstdint>

// The game's time in milliseconds: SDL's tick count less the time spent paused. Every timer,
// fade and wait of the screens and their objects reads it and compares its values as
// differences, so a screen that was paused goes on at its resume where it stopped, instead of
// seeing every timer run out at once.
//
// A paused screen does not run at all (its picture stands still under the pause page), so
// nothing of it reads the clock meanwhile; the pause page itself does, and the clock goes on
// for it. The resume takes the whole pause off again.
class GameClock {
public:
    static uint32_t now();
    // Starts a pause; a pause already started is kept.
    static void pause();
    // Ends the pause: from now on the clock reads as if it had never been.
    static void resume();
    static bool isPaused() { return paused; }

private:
    static bool paused;
    static uint32_t pausedAt;
    static uint32_t pausedFor;
};
