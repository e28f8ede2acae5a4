#pragma once

#include <memory>

namespace audio {

class Mixer;

// Where mixed frames go: a sound card, or nowhere at the pace of the wall clock.
class Device {
public:
    virtual ~Device() = default;
    // Called once per game frame from the main thread.
    virtual void update() = 0;
    virtual const char* getName() const = 0;
};

// Opens the default output through PortAudio; null when no device can be had.
std::unique_ptr<Device> openPortAudioDevice(Mixer& mixer);
// Mixes in update() as many frames as the wall clock says have passed.
std::unique_ptr<Device> openNullDevice(Mixer& mixer);
// Mixes only when the test says so: see System::advance.
std::unique_ptr<Device> openManualDevice(Mixer& mixer);

} // namespace audio
