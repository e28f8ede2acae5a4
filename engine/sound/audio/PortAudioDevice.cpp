#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/PortAudioStreams.h"
#include "engine/sound/audio/UnderrunWatch.h"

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

// The output stream, and the longer one it is replaced by when the machine keeps it starved.
class PortAudioDevice : public Device {
public:
    PortAudioDevice(Mixer& mixer, double latency) : mixer(mixer), watch(latency) {}
    ~PortAudioDevice() override
    {
        if (reopening.valid())
            reopening.wait();
        close(stream);
    }

    PaError open()
    {
        PaError err = openOutputStream(&stream, render, this, watch.getLatency());
        if (err == paNoError)
            err = Pa_StartStream(stream);
        if (err != paNoError) {
            close(stream);
            stream = nullptr;
        }
        return err;
    }

    // Stopping a stream waits for its buffer to play, and a new one may take a second to start
    // on a busy machine: the switch runs beside the game, which goes on meanwhile.
    void update() override
    {
        if (reopening.valid())
            finishReopening();
        else if (const double latency = watch.longerLatency())
            startReopening(latency);
    }
    const char* getName() const override { return "PortAudio"; }

private:
    static int render(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags flags, void* userData)
    {
        PortAudioDevice& device = *static_cast<PortAudioDevice*>(userData);
        device.watch.hear((flags & paOutputUnderflow) != 0);
        device.mixer.mix(static_cast<float*>(output), frames);
        return paContinue;
    }

    static void close(PaStream* stream)
    {
        if (!stream)
            return;
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    }

    void startReopening(double latency)
    {
        Console::printFormat("Audio: the sound output dropped out %d times (a busy machine); its buffer is now %.0f ms.",
                             watch.getUnderruns(), 1e3 * latency);
        reopening = std::async(std::launch::async, [this] {
            close(stream);
            stream = nullptr;
            return open();
        });
    }

    // A stream that does not start is tried again each second, the game going on silent
    // meanwhile; the console hears of it once.
    void finishReopening()
    {
        if (reopening.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        const PaError err = reopening.get();
        if (err == paNoError)
            return;
        if (!toldFailure)
            Console::printFormat("Audio: the sound output does not start again (%s); trying each second.",
                                 Pa_GetErrorText(err));
        toldFailure = true;
        reopening = std::async(std::launch::async, [this] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            return open();
        });
    }

    Mixer& mixer;
    UnderrunWatch watch;
    // Only the reopening task touches the stream while it runs.
    PaStream* stream = nullptr;
    std::future<PaError> reopening;
    bool toldFailure = false;
};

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

// Six blocks of 512 frames (64 ms) in the output buffer at first, or the device's own high
// latency if longer. With PortAudio's usual two blocks (21 ms) a callback held up for more than
// about 10 ms by a busy machine was heard as a gap; six ride out a 50 ms hold-up. The cost is
// that a sound is heard 64 ms after it is started, still within what the eye takes for the same
// moment. A machine busier than that gets a longer buffer (see UnderrunWatch). The microphone
// is not delayed by it: the waves follow the recording, whose stream stays short.
constexpr unsigned long outputBlock = 512;
constexpr double outputLatency = 6.0 * outputBlock / Mixer::sampleRate;

namespace {

const PaDeviceInfo* defaultOutput()
{
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    return device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
}

double firstOutputLatency()
{
    const PaDeviceInfo* info = defaultOutput();
    return info ? std::max(outputLatency, info->defaultHighOutputLatency) : outputLatency;
}

} // namespace

PaError openOutputStream(PaStream** stream, PaStreamCallback* callback, void* userData, double latency)
{
    if (!defaultOutput())
        return paDeviceUnavailable;
    const PaStreamParameters out{Pa_GetDefaultOutputDevice(), 2, paFloat32, latency > 0 ? latency : firstOutputLatency(),
                                 nullptr};
    return Pa_OpenStream(stream, nullptr, &out, Mixer::sampleRate, outputBlock, paNoFlag, callback, userData);
}

std::unique_ptr<Device> openPortAudioDevice(Mixer& mixer)
{
    if (!startPortAudio())
        return nullptr;
    auto device = std::make_unique<PortAudioDevice>(mixer, firstOutputLatency());
    const PaError err = device->open();
    if (err != paNoError) {
        Console::printFormat("Audio: no output device (%s)", Pa_GetErrorText(err));
        return nullptr;
    }
    return device;
}

} // namespace audio
