/*
 * Records into a sound buffer, plays it, and searches the spectrum of the playing channel for a
 * peak. Call recordStart before findPeak, which otherwise sees only silence; recordStop ends the
 * recording but not the playback.
 */
#include "game/voice/Microphone.h"

#include <SDL/SDL.h>

#include <array>

#include "engine/sound/audio/System.h"

Microphone::Microphone()
{
    volume = 0.0f;
    load(true, true);
}

void Microphone::recordStart(unsigned delay)
{
    if (system)
        system->recordStart(sound, true);
    SDL_Delay(delay);
    volume = 0.0f;
    play();
}

void Microphone::recordStop()
{
    if (system)
        system->recordStop();
}

int Microphone::findPeak(int lookahead, float* magnitude)
{
    // Zeros stay when the buffer is not playing: silence.
    std::array<float, spectrumSize> spectrum{};
    channel.getSpectrum(spectrum.data(), spectrumSize, 0, audio::WINDOW_TRIANGLE);
    return findPeak(spectrum.data(), lookahead, magnitude);
}

int Microphone::findPeak(const float* s, int lookahead, float* magnitude)
{
    int best = 0;
    if (lookahead >= 0) {
        // Stays -1 until a bin passes the floor, so leading silence cannot end the search. With a
        // lookahead of 3 and a peak at bin 10, run reaches 3 at bin 12 and the search stops; a
        // larger bin 11 would restart the count.
        int run = -1;
        for (int i = 0; i < spectrumSize; ++i) {
            if (s[i] > s[best] && static_cast<double>(s[i]) > 0.01) {
                best = i;
                run = 1;
            } else if (run >= 0) {
                ++run;
            }
            if (run >= lookahead)
                break;
        }
    }
    // Without a peak this is the magnitude of bin 0, which need not be zero.
    if (magnitude)
        *magnitude = s[best];
    return best;
}
