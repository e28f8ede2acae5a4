#pragma once

#include <cstddef>
#include <memory>

#include "engine/sound/audio/Mixer.h"

namespace audio {

class Device;

enum Result { OK = 0, ERR_INVALID_PARAM, ERR_FILE, ERR_UNINITIALIZED };

enum InitFlags : unsigned { INIT_NORMAL = 0 };

// The one audio system: owns the mixer and the device that plays it.
//
// TIDES_AUDIO selects the device: unset or "auto" tries the sound card and falls back to the
// null device; "null" forces the null device (the wall clock paces it); "manual" mixes only
// when advance() is called, for tests that need exact frame counts.
class System {
public:
    static Result create(System** system);
    ~System();

    Result init(int maxChannels, unsigned flags, void* extraDriverData);
    Result update();
    // Mixes exactly `frames` frames on the manual device; ignored on the others.
    void advance(std::size_t frames, float* stereoOut = nullptr);

    int getChannelCount() const { return channelCount; }
    const char* getDeviceName() const;
    Mixer& getMixer() { return mixer; }

private:
    System() = default;

    Mixer mixer;
    std::unique_ptr<Device> device;
    int channelCount = 0;
};

} // namespace audio
