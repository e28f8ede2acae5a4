#pragma once

#include <cstddef>
#include <deque>

class Microphone;

// What one frame of singing asks of the sea: the point the wave aims at and how loud it is.
// A frame without voice input is the default, all zero.
struct VoicePoint {
    float x = 0;        // across the view: the calibrated lowest pitch at its left edge
    float y = 0;        // level height times the recent mean loudness
    float loudness = 0; // this frame's loudness, at most the calibrated loudest
    int bin = 0;        // the pitch the point aims at, inside the calibration
};

// Turns microphone readings into voice points with the player's calibration, keeping the
// last readings so that the height follows the voice smoothly.
class VoiceReading {
public:
    // Half the engine's default 24 frames per second: 0.4 s of history at the game's 30.
    static constexpr std::size_t historySize = 12;
    static constexpr int lookahead = 10;

    VoiceReading(int lowest, int highest, float loudest);

    // One frame: the microphone's peak, normalised.
    VoicePoint read(Microphone& microphone, float viewLeft, float viewWidth, float levelHeight);
    VoicePoint normalise(int bin, float loudness, float viewLeft, float viewWidth, float levelHeight);

    const std::deque<float>& getHistory() const { return history; }

private:
    int lowest;
    int highest;
    float loudest;
    std::deque<float> history;
};
