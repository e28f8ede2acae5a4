#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <cstdio>

#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"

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

std::unique_ptr<Device> openPortAudioDevice(Mixer& mixer)
{
    if (!startPortAudio())
        return nullptr;
    PaStream* stream = nullptr;
    PaError err = Pa_OpenDefaultStream(&stream, 0, 2, paFloat32, Mixer::sampleRate, 512, render, &mixer);
    if (err == paNoError)
        err = Pa_StartStream(stream);
    if (err != paNoError) {
        std::printf("Audio: no output device (%s)\n", Pa_GetErrorText(err));
        if (stream)
            Pa_CloseStream(stream);
        return nullptr;
    }
    return std::make_unique<PortAudioDevice>(stream);
}

} // namespace audio
