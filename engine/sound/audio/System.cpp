/*
 * Ties sounds, a mixer, an output device and a recording source together. init picks the device
 * and comes first: until then update answers ERR_UNINITIALIZED and advance does nothing. A sound
 * given back moves from `sounds` to `released`, and update frees it once the mixer has no more use
 * for it.
 */
#include "engine/sound/audio/System.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Console.h"
#include "engine/core/Settings.h"
#include "engine/sound/audio/Device.h"
#include "engine/sound/audio/FourierAnalyser.h"
#include "engine/sound/audio/VoiceConditioner.h"

namespace audio {

namespace {

bool chosen(const char* name)
{
    const char* choice = std::getenv("TIDES_AUDIO");
    // An unset variable matches no name, so init goes on to the sound card.
    return choice && std::strcmp(choice, name) == 0;
}

std::string microphoneName()
{
    return Settings::current().inputDevice();
}

} // namespace

Result System::create(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = new System();
    return OK;
}

System::System() : spectrum(std::make_unique<FourierAnalyser>()) {}

System::~System() = default;

Result System::init(int maxChannels, unsigned, void*)
{
    if (maxChannels <= 0)
        return ERR_INVALID_PARAM;
    mixer.setVoiceCount(maxChannels);
    const bool manual = chosen("manual");
    const bool forceNull = chosen("null");
    // Decibels of amplitude: 18 dB gives 10^0.9, a gain of about 7.94.
    if (!manual)
        mixer.setOutputGain(std::pow(10.0f, outputGainDb / 20));
    if (manual)
        device = openManualDevice(mixer);
    else if (!forceNull)
        device = openPortAudioDevice(mixer);
    // Reached with "null" and also when the card gave no device.
    if (!device) {
        device = openNullDevice(mixer);
        Console::print("Audio: using the silent null device; the game runs without sound.");
    }
    micGainDb = VoiceConditioner::gainFrom(Settings::current().get(Settings::MicGainDb).c_str());
    const char* wav = std::getenv("TIDES_MIC_WAV");
    // A WAV source is opened at once, while the card is only marked for openCapture to open later.
    if (wav && *wav)
        capture = openWavCapture(mixer, wav, !manual, micGainDb);
    else
        captureFromCard = !manual && !forceNull;
    return OK;
}

bool System::isManual() const
{
    // Goes by the device in use, not the environment, so it is false before init.
    return device && std::strcmp(device->getName(), "manual") == 0;
}

Result System::update()
{
    if (!device)
        return ERR_UNINITIALIZED;
    if (capture)
        capture->update();
    device->update();
    freeReleasedSounds();
    return OK;
}

void System::freeReleasedSounds()
{
    // Voices and recordings are given plain pointers, so a sound may go only when the mixer
    // reports no use of it.
    released.erase(std::remove_if(released.begin(), released.end(),
                                  [this](const std::unique_ptr<Sound>& s) { return !mixer.isInUse(s.get()); }),
                   released.end());
}

void System::advance(std::size_t frames, float* stereoOut)
{
    if (!isManual())
        return;
    if (capture)
        capture->advance(frames);
    std::vector<float> scratch;
    // The mixer needs somewhere to write even when the caller drops the output; 480 frames take
    // 960 floats.
    if (!stereoOut) {
        scratch.resize(frames * 2);
        stereoOut = scratch.data();
    }
    mixer.mix(stereoOut, frames);
}

Result System::createSound(const char* path, unsigned mode, const SoundInfo* info, Sound** sound)
{
    if (!sound)
        return ERR_INVALID_PARAM;
    *sound = nullptr;
    const bool loop = (mode & MODE_LOOP) != 0;
    std::unique_ptr<Sound> made;
    if (mode & MODE_USER) {
        if (!info)
            return ERR_INVALID_PARAM;
        made = Sound::forUser(*info, loop);
    } else {
        if (!path)
            return ERR_INVALID_PARAM;
        if (std::shared_ptr<const Pcm> pcm = files.get(path, loop))
            made = std::make_unique<Sound>(std::move(pcm));
    }
    // An unusable `info` ends here too, and answers ERR_FILE like a file that cannot be had.
    if (!made)
        return ERR_FILE;
    *sound = made.get();
    sounds.push_back(std::move(made));
    return OK;
}

Result System::releaseSound(Sound* sound)
{
    const auto found = std::find_if(sounds.begin(), sounds.end(),
                                    [sound](const std::unique_ptr<Sound>& s) { return s.get() == sound; });
    if (!sound || found == sounds.end())
        return ERR_INVALID_PARAM;
    // Only ownership moves: the Sound keeps its address for the voices still playing it.
    released.push_back(std::move(*found));
    sounds.erase(found);
    return OK;
}

Result System::playSound(int channelChoice, Sound* sound, bool paused, Channel* channel)
{
    // Reset before the checks, so a failed call leaves the caller no old channel.
    if (channel)
        *channel = Channel();
    if (!sound || !channel || channelChoice != FREE_CHANNEL)
        return ERR_INVALID_PARAM;
    int index = -1;
    uint32_t generation = 0;
    mixer.start(sound, paused, &index, &generation);
    if (index < 0)
        return ERR_UNINITIALIZED;
    *channel = Channel(&mixer, spectrum.get(), index, generation);
    return OK;
}

// The input stream opens at the first recording: a game that never listens never asks for it.
void System::openCapture()
{
    if (captureFromCard && !capture)
        capture = openPortAudioCapture(mixer, microphoneName(), micGainDb);
    // Cleared whatever the opening gave, so the card is tried only once.
    captureFromCard = false;
}

Result System::recordStart(Sound* sound, bool loop)
{
    if (!sound)
        return ERR_INVALID_PARAM;
    openCapture();
    // The mixer gets its target before the capture starts; with no capture at all the answer is
    // still OK.
    mixer.startRecording(sound, loop);
    if (capture)
        capture->start();
    return OK;
}

Result System::recordStop()
{
    // The capture itself is not stopped here.
    mixer.stopRecording();
    return OK;
}

const char* System::getDeviceName() const
{
    return device ? device->getName() : "none";
}

} // namespace audio
