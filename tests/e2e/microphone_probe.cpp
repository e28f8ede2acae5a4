// Listens like the play screen does and prints each frame's reading, so that a script can
// check what the real input path hears: "bin N magnitude M", for `frames` frames (argv[1]).
// With a sound file (argv[2]) it also plays that sound, looping, while it listens.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/GameManager.h"
#include "engine/sound/PitchedSound.h"
#include "engine/sound/audio/System.h"
#include "game/voice/Microphone.h"

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 90;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    GameManager::getInstance()->init(0, 0, 320, 240, 32, 30, 0, "probe");
    audio::System* system = GameManager::getSoundSystem();
    std::printf("device %s\n", system->getDeviceName());
    PitchedSound sound(argc > 2 ? argv[2] : "", true);
    if (argc > 2)
        sound.play();
    Microphone microphone;
    microphone.recordStart(100);
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Delay(33);
        system->update();
        float magnitude = 0;
        const int bin = microphone.findPeak(10, &magnitude);
        std::printf("bin %d magnitude %.3f\n", bin, magnitude);
    }
    microphone.recordStop();
    microphone.stop();
    return 0;
}
