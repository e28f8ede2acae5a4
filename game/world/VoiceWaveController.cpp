/*
 * Each frame's loudness either raises a wave in the sea, steers the one already held or adds to
 * its quiet time until it is let go.
 */
#include "game/world/VoiceWaveController.h"

#include <algorithm>

#include "game/world/Sea.h"
#include "game/world/Wave.h"

namespace {

const float whisper = 0.1f;
const int quietLimit = 500;

} // namespace

void VoiceWaveController::update(Sea& sea, const Position& aim, float amp, int frameRate)
{
    if (currentWave) {
        if (currentWave->getState() != Wave::Growing)
            return;
        // Loudness of exactly 0.1 keeps a held wave following the aim but raises no new one.
        if (amp < whisper) {
            // Quiet adds up over the wave's whole life: short breaths also count.
            quietTime += 1000 / std::max(frameRate, 1);
            // At 30 frames a second a quiet frame adds 33 ms, so the sixteenth, at 528, lets go.
            if (quietTime > quietLimit)
                release();
        } else {
            currentWave->setTarget(aim);
        }
    } else if (amp > whisper) {
        raise(sea, aim);
    }
}

Wave* VoiceWaveController::raise(Sea& sea, const Position& target)
{
    currentWave = sea.addWave(Wave(target.x));
    currentWave->setTarget(target);
    quietTime = 0;
    return currentWave;
}

void VoiceWaveController::release()
{
    if (currentWave)
        currentWave->release();
    currentWave = nullptr;
    quietTime = 0;
}
