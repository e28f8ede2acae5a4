#include "game/voice/VoiceReading.h"

#include <cstdint>
#include <numeric>

#include "game/voice/Microphone.h"

VoiceReading::VoiceReading(int lowest, int highest, float loudest)
    : lowest(lowest), highest(highest), loudest(loudest)
{
}

VoicePoint VoiceReading::read(Microphone& microphone, float viewLeft, float viewWidth, float levelHeight)
{
    float loudness = 0;
    const int bin = microphone.findPeak(lookahead, &loudness);
    return normalise(bin, loudness, viewLeft, viewWidth, levelHeight);
}

VoicePoint VoiceReading::normalise(int bin, float loudness, float viewLeft, float viewWidth, float levelHeight)
{
    if (bin < lowest)
        bin = lowest;
    if (bin > highest)
        bin = highest;
    if (loudness > loudest)
        loudness = loudest;
    history.push_back(loudness);
    if (history.size() > historySize)
        history.pop_front();

    VoicePoint point;
    point.loudness = loudness;
    point.bin = bin;
    // A calibration with one single pitch has no span: every note aims at the left edge.
    // The differences are taken in 64 bits: a stored calibration may span the whole int range.
    const int64_t span = int64_t(highest) - lowest;
    point.x = viewLeft;
    if (span != 0)
        point.x += viewWidth * static_cast<float>(int64_t(bin) - lowest) / static_cast<float>(span);
    const float mean = std::accumulate(history.begin(), history.end(), 0.0f) / static_cast<float>(history.size());
    point.y = levelHeight * mean;
    return point;
}
