/*
 * Records from a mono 16-bit input stream, on the device a player names or on the default one.
 * PortAudio calls back with each block, which goes to the echo canceller, built from the mixer's
 * played sound and the voice conditioner. PortAudio has to be started before devices are listed or
 * opened, so both public entry points see to that first. A name that fits no single device falls
 * back to the default input.
 */
#include <portaudio.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/sound/audio/EchoCanceller.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/PortAudioStreams.h"
#include "engine/sound/audio/VoiceConditioner.h"

namespace audio {

namespace {

// The stream runs from the first recordStart to exit; the mixer drops what it hears between
// recordings. What the device hears loses the game's own sound (see EchoCanceller) and is
// conditioned on the way (see VoiceConditioner).
class PortAudioCapture : public Capture {
public:
    PortAudioCapture(Mixer& mixer, float gainDb) : conditioner(mixer, gainDb), canceller(mixer.getPlayed(), conditioner) {}
    ~PortAudioCapture() override
    {
        // Null when opening failed. A stream that opened but did not start is still closed here.
        // Stopping comes first so that no callback reaches the canceller once the members are
        // destroyed.
        if (!stream)
            return;
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    }
    PaError open(PaDeviceIndex device)
    {
        PaError err = openInputStream(&stream, hear, this, device);
        if (err == paNoError)
            err = Pa_StartStream(stream);
        return err;
    }
    // Nothing to do here: open() has already started the stream, and the blocks arrive by
    // callback.
    void start() override {}
    void update() override {}
    void advance(std::size_t) override {}

private:
    static int hear(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                    PaStreamCallbackFlags, void* userData)
    {
        // PortAudio may call without input; that block is skipped and the stream goes on.
        if (input)
            static_cast<PortAudioCapture*>(userData)->canceller.hear(static_cast<const int16_t*>(input), frames);
        return paContinue;
    }

    // Must stay declared before the canceller, whose constructor is handed it: members are built
    // in this order and destroyed in reverse.
    VoiceConditioner conditioner;
    EchoCanceller canceller;
    PaStream* stream = nullptr;
};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The input device called `name`, or else the only one whose name holds it (any case).
PaDeviceIndex findInput(const std::string& name)
{
    // An exact name wins at once, even after partial matches. Otherwise "usb" finds "USB Mic" if
    // no other input holds it; with "USB Headset" there too, the count is 2 and neither is taken.
    PaDeviceIndex partly = paNoDevice;
    int partMatches = 0;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || info->maxInputChannels < 1)
            continue;
        if (name == info->name)
            return i;
        if (lower(info->name).find(lower(name)) != std::string::npos) {
            partly = i;
            ++partMatches;
        }
    }
    return partMatches == 1 ? partly : paNoDevice;
}

} // namespace

// Low latency: whatever the microphone hears reaches the waves that much later.
PaError openInputStream(PaStream** stream, PaStreamCallback* callback, void* userData, PaDeviceIndex device)
{
    if (device == paNoDevice)
        return Pa_OpenDefaultStream(stream, 1, 0, paInt16, Mixer::sampleRate, 256, callback, userData);
    PaStreamParameters in{};
    in.device = device;
    in.channelCount = 1;
    in.sampleFormat = paInt16;
    in.suggestedLatency = Pa_GetDeviceInfo(device)->defaultLowInputLatency;
    return Pa_OpenStream(stream, &in, nullptr, Mixer::sampleRate, 256, paNoFlag, callback, userData);
}

std::vector<std::string> listInputDevices()
{
    std::vector<std::string> names;
    if (!startPortAudio())
        return names;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxInputChannels > 0)
            names.push_back(info->name);
    }
    return names;
}

std::unique_ptr<Capture> openPortAudioCapture(Mixer& mixer, const std::string& deviceName, float gainDb)
{
    if (!startPortAudio()) {
        Console::printFormat("Audio: no input device (%s); the microphone hears silence.", Pa_GetErrorText(paNotInitialized));
        return nullptr;
    }
    PaDeviceIndex device = paNoDevice;
    if (!deviceName.empty()) {
        device = findInput(deviceName);
        if (device == paNoDevice)
            Console::printFormat("Audio: no single input device matches \"%s\" (--list-devices lists them); "
                        "using the default input.", deviceName.c_str());
        else
            Console::printFormat("Audio: the microphone is \"%s\".", Pa_GetDeviceInfo(device)->name);
    }
    // Lives on the heap because the stream keeps its address as user data; returning the pointer
    // does not move the object.
    auto capture = std::make_unique<PortAudioCapture>(mixer, gainDb);
    const PaError err = capture->open(device);
    // Returning destroys the capture, and its destructor closes whatever open() left behind.
    if (err != paNoError) {
        Console::printFormat("Audio: no input device (%s); the microphone hears silence.", Pa_GetErrorText(err));
        return nullptr;
    }
    return capture;
}

} // namespace audio
