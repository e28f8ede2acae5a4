#include <portaudio.h>

#include <cstdint>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/PortAudioStreams.h"

namespace audio {

namespace {

// The stream runs from the first recordStart to exit; the mixer drops what it hears between
// recordings.
class PortAudioCapture : public Capture {
public:
    explicit PortAudioCapture(PaStream* stream) : stream(stream) {}
    ~PortAudioCapture() override
    {
        Pa_StopStream(stream);
        Pa_CloseStream(stream);
    }
    void start() override {}
    void update() override {}
    void advance(std::size_t) override {}

private:
    PaStream* stream;
};

int capture(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
            PaStreamCallbackFlags, void* userData)
{
    if (input)
        static_cast<Mixer*>(userData)->record(static_cast<const int16_t*>(input), frames);
    return paContinue;
}

} // namespace

// Low latency: whatever the microphone hears reaches the waves that much later.
PaError openInputStream(PaStream** stream, PaStreamCallback* callback, void* userData)
{
    return Pa_OpenDefaultStream(stream, 1, 0, paInt16, Mixer::sampleRate, 256, callback, userData);
}

std::unique_ptr<Capture> openPortAudioCapture(Mixer& mixer)
{
    PaStream* stream = nullptr;
    PaError err = startPortAudio() ? paNoError : paNotInitialized;
    if (err == paNoError)
        err = openInputStream(&stream, capture, &mixer);
    if (err == paNoError)
        err = Pa_StartStream(stream);
    if (err != paNoError) {
        Console::printFormat("Audio: no input device (%s); the microphone hears silence.", Pa_GetErrorText(err));
        if (stream)
            Pa_CloseStream(stream);
        return nullptr;
    }
    return std::make_unique<PortAudioCapture>(stream);
}

} // namespace audio
