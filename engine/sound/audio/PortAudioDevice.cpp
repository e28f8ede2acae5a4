#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/PortAudioStreams.h"

namespace audio {

namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...)
{
}

void quietJack(const char*)
{
}

// PortAudio brings the JACK client library in with it, and that library reports a missing
// JACK server at length on stderr. It is reached by name so that we need no JACK headers.
void silenceJack()
{
    using Report = void (*)(void (*)(const char*));
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (void* found = dlsym(RTLD_DEFAULT, name))
            reinterpret_cast<Report>(found)(quietJack);
}

class PortAudioDevice : public Device {
public:
    explicit PortAudioDevice(PaStream* stream) : stream(stream) {}
    ~PortAudioDevice() override
    {
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    }
    void update() override {}
    const char* getName() const override { return "PortAudio"; }

private:
    PaStream* stream;
};

int render(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
           PaStreamCallbackFlags, void* userData)
{
    static_cast<Mixer*>(userData)->mix(static_cast<float*>(output), frames);
    return paContinue;
}

} // namespace

bool startPortAudio()
{
    static const bool started = [] {
        // ALSA writes a screenful of probing noise when there is no card; our own line says enough.
        snd_lib_error_set_handler(quietAlsa);
        silenceJack();
        return Pa_Initialize() == paNoError;
    }();
    return started;
}

// Six blocks of 512 frames (64 ms) in the output buffer, or the device's own high latency if
// longer. With PortAudio's usual two blocks (21 ms) a callback held up for more than about 10 ms
// by a busy machine was heard as a gap; six ride out a 50 ms hold-up. The cost is that a sound
// is heard 64 ms after it is started, still within what the eye takes for the same moment. The
// microphone is not delayed by it: the waves follow the recording, whose stream stays short.
constexpr unsigned long outputBlock = 512;
constexpr double outputLatency = 6.0 * outputBlock / Mixer::sampleRate;

PaError openOutputStream(PaStream** stream, PaStreamCallback* callback, void* userData)
{
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return paDeviceUnavailable;
    const PaStreamParameters out{device, 2, paFloat32, std::max(outputLatency, info->defaultHighOutputLatency), nullptr};
    return Pa_OpenStream(stream, nullptr, &out, Mixer::sampleRate, outputBlock, paNoFlag, callback, userData);
}

std::unique_ptr<Device> openPortAudioDevice(Mixer& mixer)
{
    if (!startPortAudio())
        return nullptr;
    PaStream* stream = nullptr;
    PaError err = openOutputStream(&stream, render, &mixer);
    if (err == paNoError)
        err = Pa_StartStream(stream);
    if (err != paNoError) {
        Console::printFormat("Audio: no output device (%s)", Pa_GetErrorText(err));
        if (stream)
            Pa_CloseStream(stream);
        return nullptr;
    }
    return std::make_unique<PortAudioDevice>(stream);
}

} // namespace audio
