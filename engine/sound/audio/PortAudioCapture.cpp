#include <portaudio.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Console.h"
#include "engine/sound/audio/EchoCanceller.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/PortAudioStreams.h"
#include "engine/sound/audio/PulseSources.h"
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
    void start() override {}
    void update() override {}
    void advance(std::size_t) override {}
    void setGain(float gainDb) override { conditioner.setGain(gainDb); }

private:
    static int hear(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                    PaStreamCallbackFlags, void* userData)
    {
        if (input)
            static_cast<PortAudioCapture*>(userData)->canceller.hear(static_cast<const int16_t*>(input), frames);
        return paContinue;
    }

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

namespace {

std::vector<std::string> portAudioInputs()
{
    std::vector<std::string> names;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxInputChannels > 0)
            names.push_back(info->name);
    }
    return names;
}

// Keeps an environment variable at a value for as long as it lives, then puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name(name)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        if (had)
            previous = old;
        if (!value.empty())
            setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::string previous;
    bool had = false;
};

// Where a named input is opened: a PortAudio device, and on a sound server the source that
// device's stream records from (PULSE_SOURCE, which ALSA's pulse plugin hands to the server).
struct InputChoice {
    PaDeviceIndex device = paNoDevice;
    std::string source;
    std::string shownName;
};

// The choice `name` stands for; false when no single device fits it.
bool chooseInput(const std::string& name, InputChoice& choice)
{
    if (const auto sources = listPulseSources()) {
        choice.device = findInput("pulse");
        if (name.empty())
            return true;
        const PulseSource* source = findPulseSource(*sources, name);
        if (!source)
            return false;
        choice.source = source->name;
        choice.shownName = source->description;
        return true;
    }
    if (name.empty())
        return true;
    choice.device = findInput(name);
    if (choice.device == paNoDevice)
        return false;
    choice.shownName = Pa_GetDeviceInfo(choice.device)->name;
    return true;
}

} // namespace

std::vector<std::string> listInputDevices()
{
    if (const auto sources = listPulseSources()) {
        std::vector<std::string> names;
        for (const PulseSource& source : *sources)
            names.push_back(source.description);
        return names;
    }
    if (!startPortAudio())
        return {};
    return portAudioInputs();
}

std::unique_ptr<Capture> openPortAudioCapture(Mixer& mixer, const std::string& deviceName, float gainDb,
                                              bool strict, std::string* failure)
{
    auto fail = [failure](const std::string& why) -> std::unique_ptr<Capture> {
        if (failure)
            *failure = why;
        return nullptr;
    };
    if (!startPortAudio())
        return fail(Pa_GetErrorText(paNotInitialized));
    InputChoice choice;
    if (!chooseInput(deviceName, choice)) {
        if (strict)
            return fail("no such input is connected");
        Console::printFormat("Audio: no single input device matches \"%s\" (--list-devices lists them); "
                             "using the default input.", Console::toLatin1(deviceName).c_str());
        choice = InputChoice();
        chooseInput("", choice);
    }
    auto capture = std::make_unique<PortAudioCapture>(mixer, gainDb);
    PaError err;
    {
        const ScopedVariable source("PULSE_SOURCE", choice.source);
        err = capture->open(choice.device);
    }
    if (err != paNoError)
        return fail(Pa_GetErrorText(err));
    if (!choice.shownName.empty())
        Console::printFormat("Audio: the microphone is \"%s\".", Console::toLatin1(choice.shownName).c_str());
    return capture;
}

} // namespace audio
