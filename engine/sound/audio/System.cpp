#include "engine/sound/audio/System.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sound/audio/Device.h"

namespace audio {

Result System::create(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = new System();
    return OK;
}

System::~System() = default;

Result System::init(int maxChannels, unsigned, void*)
{
    if (maxChannels <= 0)
        return ERR_INVALID_PARAM;
    channelCount = maxChannels;
    const char* choice = std::getenv("TIDES_AUDIO");
    const bool manual = choice && std::strcmp(choice, "manual") == 0;
    const bool forceNull = choice && std::strcmp(choice, "null") == 0;
    if (manual) {
        device = openManualDevice(mixer);
        return OK;
    }
    if (!forceNull)
        device = openPortAudioDevice(mixer);
    if (!device) {
        device = openNullDevice(mixer);
        std::printf("Audio: using the silent null device; the game runs without sound.\n");
    }
    return OK;
}

Result System::update()
{
    if (!device)
        return ERR_UNINITIALIZED;
    device->update();
    return OK;
}

void System::advance(std::size_t frames, float* stereoOut)
{
    if (!device || std::strcmp(device->getName(), "manual") != 0)
        return;
    std::vector<float> scratch;
    if (!stereoOut) {
        scratch.resize(frames * 2);
        stereoOut = scratch.data();
    }
    mixer.mix(stereoOut, frames);
}

const char* System::getDeviceName() const
{
    return device ? device->getName() : "none";
}

} // namespace audio
