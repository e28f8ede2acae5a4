#pragma once

#include <memory>
#include <string>
#include <vector>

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

// Where recorded samples come from: the default input, or a WAV file played in real time.
// Whatever it hears goes to Mixer::record, which keeps it only while recording.
class Capture {
public:
    virtual ~Capture() = default;
    // Called at each recordStart.
    virtual void start() = 0;
    // Called once per game frame from the main thread.
    virtual void update() = 0;
    // Feeds exactly `frames` frames, for the manual clock.
    virtual void advance(std::size_t frames) = 0;
    // The microphone's input gain from now on (see VoiceConditioner).
    virtual void setGain(float gainDb) = 0;
};

// Silences ALSA's probing noise and starts PortAudio once; false if PortAudio cannot start.
bool startPortAudio();

// Opens the default output through PortAudio; null when no device can be had.
std::unique_ptr<Device> openPortAudioDevice(Mixer& mixer);
// Mixes in update() as many frames as the wall clock says have passed.
std::unique_ptr<Device> openNullDevice(Mixer& mixer);
// Mixes only when the test says so: see System::advance.
std::unique_ptr<Device> openManualDevice(Mixer& mixer);

// The names of the input devices a player can choose from: the sound server's sources by the
// words the desktop shows for them when a PulseAudio (or PipeWire) server answers, else the
// inputs PortAudio offers; none when neither can be had.
std::vector<std::string> listInputDevices();
// Opens an input through PortAudio: the default one when `deviceName` is empty, else the one
// of listInputDevices it names (or the only one whose name holds it). When none fits: with
// `strict` nothing opens, otherwise the default input does, after a console line. Null when
// nothing opens, `failure` saying why. `gainDb` is the microphone's input gain.
std::unique_ptr<Capture> openPortAudioCapture(Mixer& mixer, const std::string& deviceName, float gainDb,
                                              bool strict, std::string* failure);
// Plays `path` as if sung into the microphone, from the first recordStart on, once, then
// silence, conditioned as the sound card's input is. `wallClock` false: only advance() moves
// it. Null, after a console line, when the file cannot be read.
std::unique_ptr<Capture> openWavCapture(Mixer& mixer, const std::string& path, bool wallClock, float gainDb);

} // namespace audio
