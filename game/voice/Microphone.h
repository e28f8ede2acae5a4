#pragma once

#include "engine/sound/Sound.h"

// Records the default input into a one-second looping buffer that plays silently, and reads
// the first pronounced peak of its spectrum: the bin index is the pitch, its magnitude the
// loudness. Pitch stays a bin index everywhere in the game.
class Microphone : public Sound {
public:
    static constexpr int spectrumSize = 8192;

    Microphone();

    // Waits `delay` ms after starting the recording so that the buffer holds sound once it plays.
    void recordStart(unsigned delay);
    // The owner also stops the buffer's channel (stop) when it leaves the screen.
    void recordStop();
    int findPeak(int lookahead, float* magnitude = nullptr);

    // The peak search on `spectrumSize` magnitudes: the first bin above 0.01 with nothing larger
    // in the `lookahead` - 1 bins after it. Bin 0 when there is none or lookahead < 0.
    static int findPeak(const float* spectrum, int lookahead, float* magnitude);
};
