#include "engine/sound/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/audio/Sound.h"

namespace audio {

namespace {

// Balance law: the centre plays both sides at full volume, a hard pan silences one side.
void gains(const Voice& voice, float& left, float& right)
{
    left = voice.volume * (voice.pan > 0 ? 1 - voice.pan : 1);
    right = voice.volume * (voice.pan < 0 ? 1 + voice.pan : 1);
}

} // namespace

void Mixer::setVoiceCount(int count)
{
    std::lock_guard<std::mutex> hold(lock);
    voices.assign(static_cast<std::size_t>(std::max(count, 0)), Voice());
}

void Mixer::start(const Sound* sound, bool paused, int* index, uint32_t* generation)
{
    std::lock_guard<std::mutex> hold(lock);
    *index = -1;
    if (voices.empty())
        return;
    auto chosen = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.playing; });
    if (chosen == voices.end())
        chosen = std::min_element(voices.begin(), voices.end(),
                                  [](const Voice& a, const Voice& b) { return a.order < b.order; });
    Voice& voice = *chosen;
    const uint32_t next = voice.generation + 1;
    voice = Voice();
    voice.sound = sound;
    voice.frequency = static_cast<float>(sound->getFrequency());
    voice.paused = paused;
    voice.playing = true;
    voice.generation = next;
    voice.order = ++started;
    *index = static_cast<int>(chosen - voices.begin());
    *generation = next;
}

Voice* Mixer::find(int index, uint32_t generation)
{
    if (index < 0 || index >= static_cast<int>(voices.size()))
        return nullptr;
    Voice& voice = voices[static_cast<std::size_t>(index)];
    return voice.playing && voice.generation == generation ? &voice : nullptr;
}

void Mixer::mix(float* stereo, std::size_t frames)
{
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> hold(lock);
    for (Voice& voice : voices)
        if (voice.playing && !voice.paused)
            mixVoice(voice, stereo, frames);
}

// Linear interpolation between neighbouring frames; a looping sound reads across its end.
void Mixer::mixVoice(Voice& voice, float* stereo, std::size_t frames)
{
    const Sound& sound = *voice.sound;
    const float* pcm = sound.data();
    const std::size_t length = sound.getFrames();
    const int channels = sound.getChannels();
    const bool loop = sound.isLooping();
    const double step = voice.frequency / sampleRate;
    const double end = static_cast<double>(length);
    float left = 0, right = 0;
    gains(voice, left, right);
    double cursor = voice.cursor;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t i0 = static_cast<std::size_t>(cursor);
        std::size_t i1 = i0 + 1;
        if (i1 >= length)
            i1 = loop ? 0 : i0;
        const float t = static_cast<float>(cursor - static_cast<double>(i0));
        const float* a = pcm + i0 * static_cast<std::size_t>(channels);
        const float* b = pcm + i1 * static_cast<std::size_t>(channels);
        const float l = a[0] + t * (b[0] - a[0]);
        const float r = channels == 1 ? l : a[1] + t * (b[1] - a[1]);
        stereo[2 * f] += left * l;
        stereo[2 * f + 1] += right * r;
        cursor += step;
        if (cursor >= end) {
            if (!loop) {
                voice.playing = false;
                cursor = end;
                break;
            }
            cursor = std::fmod(cursor, end);
        }
    }
    voice.cursor = cursor;
}

void Mixer::startRecording(Sound* target, bool loop)
{
    std::lock_guard<std::mutex> hold(lock);
    recordTarget = target;
    recordCursor = 0;
    recordLoop = loop;
}

void Mixer::stopRecording()
{
    std::lock_guard<std::mutex> hold(lock);
    recordTarget = nullptr;
}

void Mixer::record(const int16_t* mono, std::size_t count)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!recordTarget)
        return;
    float* pcm = recordTarget->data();
    const std::size_t length = recordTarget->getFrames();
    const std::size_t channels = static_cast<std::size_t>(recordTarget->getChannels());
    for (std::size_t i = 0; i < count; ++i) {
        if (recordCursor >= length) {
            if (!recordLoop) {
                recordTarget = nullptr;
                return;
            }
            recordCursor = 0;
        }
        const float sample = static_cast<float>(mono[i]) / 32768.0f;
        std::fill(pcm + recordCursor * channels, pcm + (recordCursor + 1) * channels, sample);
        ++recordCursor;
    }
}

} // namespace audio
