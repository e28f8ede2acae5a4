#include "engine/sound/audio/Mixer.h"

#include <algorithm>
#include <cstring>

#include "engine/sound/audio/Sound.h"

namespace audio {

namespace {

// Balance law: the centre plays both sides at full volume, a hard pan silences one side.
void gains(const Voice& voice, float& left, float& right)
{
    left = voice.volume * (voice.pan > 0 ? 1 - voice.pan : 1);
    right = voice.volume * (voice.pan < 0 ? 1 + voice.pan : 1);
}

constexpr double fixedOne = 4294967296.0; // cursors run in 32.32 fixed point while mixing

// The cursor's fraction as a float in [0, 1), built from its top 23 bits: an integer to float
// conversion here would chain every frame to the one before it.
float fractionOf(uint64_t cursor)
{
    const uint32_t bits = 0x3f800000u | (static_cast<uint32_t>(cursor) >> 9);
    float one = 0;
    std::memcpy(&one, &bits, sizeof one);
    return one - 1.0f;
}

// Adds `count` frames of one voice, interpolating linearly between neighbouring frames; the
// sound's guard frame makes the frame after the last one always readable. Resampling goes
// through a small stereo block so that the gains are applied four samples at a time.
template <int Channels, class Sample>
uint64_t addFrames(const Sample* pcm, uint64_t cursor, uint64_t step, float left, float right, float* stereo,
                   std::size_t count)
{
    constexpr std::size_t block = 256;
    float resampled[2 * block];
    for (std::size_t start = 0; start < count; start += block) {
        const std::size_t n = std::min(block, count - start);
        for (std::size_t f = 0; f < n; ++f) {
            const Sample* a = pcm + (cursor >> 32) * Channels;
            const float t = fractionOf(cursor);
            const float a0 = Pcm::toFloat(a[0]);
            resampled[2 * f] = a0 + t * (Pcm::toFloat(a[Channels]) - a0);
            if (Channels == 1) {
                resampled[2 * f + 1] = resampled[2 * f];
            } else {
                const float a1 = Pcm::toFloat(a[1]);
                resampled[2 * f + 1] = a1 + t * (Pcm::toFloat(a[Channels + 1]) - a1);
            }
            cursor += step;
        }
        float* out = stereo + 2 * start;
        std::size_t i = 0;
        for (; i + 4 <= 2 * n; i += 4) {
            out[i] += left * resampled[i];
            out[i + 1] += right * resampled[i + 1];
            out[i + 2] += left * resampled[i + 2];
            out[i + 3] += right * resampled[i + 3];
        }
        for (; i < 2 * n; i += 2) {
            out[i] += left * resampled[i];
            out[i + 1] += right * resampled[i + 1];
        }
    }
    return cursor;
}

// 16-bit frames are turned into floats a block at a time, then mixed as floats: each frame is
// converted once rather than at each of the two interpolations that read it. A voice so fast
// that its block spans more frames than the buffer holds converts as it reads.
template <int Channels>
uint64_t addFrames(const int16_t* pcm, uint64_t cursor, uint64_t step, float left, float right, float* stereo,
                   std::size_t count)
{
    constexpr std::size_t block = 256;
    constexpr std::size_t room = 4 * block;
    float converted[room * Channels];
    for (std::size_t start = 0; start < count; start += block) {
        const std::size_t n = std::min(block, count - start);
        const uint64_t first = cursor >> 32;
        // Up to the frame after the one the last output frame starts from (at most the guard).
        const std::size_t span = static_cast<std::size_t>(((cursor + (n - 1) * step) >> 32) - first + 2);
        float* out = stereo + 2 * start;
        if (span > room) {
            cursor = addFrames<Channels, int16_t>(pcm, cursor, step, left, right, out, n);
            continue;
        }
        const int16_t* from = pcm + first * Channels;
        const std::size_t samples = span * Channels;
        std::size_t i = 0;
        // Eight at a time, which the compiler turns into vector conversions.
        for (; i + 8 <= samples; i += 8)
            for (std::size_t k = 0; k < 8; ++k)
                converted[i + k] = Pcm::toFloat(from[i + k]);
        for (; i < samples; ++i)
            converted[i] = Pcm::toFloat(from[i]);
        const uint64_t origin = first << 32;
        cursor = origin + addFrames<Channels, float>(converted, cursor - origin, step, left, right, out, n);
    }
    return cursor;
}

template <class Sample>
uint64_t addFrames(const Sample* pcm, int channels, uint64_t cursor, uint64_t step, float left, float right,
                   float* stereo, std::size_t count)
{
    return channels == 1 ? addFrames<1>(pcm, cursor, step, left, right, stereo, count)
                         : addFrames<2>(pcm, cursor, step, left, right, stereo, count);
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
    if (outputGain != 1)
        for (std::size_t i = 0; i < 2 * frames; ++i)
            stereo[i] *= outputGain;
    limiter.process(stereo, frames);
    played.play(stereo, frames);
}

void Mixer::holdVoices()
{
    std::lock_guard<std::mutex> hold(lock);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        Voice& voice = voices[i];
        if (voice.playing && !voice.paused && voice.sound != recordTarget) {
            voice.paused = true;
            held.emplace_back(static_cast<int>(i), voice.generation);
        }
    }
}

void Mixer::resumeHeld()
{
    std::lock_guard<std::mutex> hold(lock);
    for (const auto& [index, generation] : held)
        if (Voice* voice = find(index, generation))
            voice->paused = false;
    held.clear();
}

void Mixer::setOutputGain(float gain)
{
    std::lock_guard<std::mutex> hold(lock);
    outputGain = gain;
}

void Mixer::mixVoice(Voice& voice, float* stereo, std::size_t frames)
{
    const Pcm& pcm = voice.sound->getPcm();
    const uint64_t end = static_cast<uint64_t>(pcm.getFrames()) << 32;
    // Past 1024 frames a frame the sound is noise anyway; the cap keeps the arithmetic in range.
    const double rate = std::min(static_cast<double>(voice.frequency) / sampleRate, 1024.0);
    const uint64_t step = static_cast<uint64_t>(rate * fixedOne);
    float left = 0, right = 0;
    gains(voice, left, right);
    uint64_t cursor = static_cast<uint64_t>(voice.cursor * fixedOne);
    std::size_t done = 0;
    while (done < frames && cursor < end) {
        // Frames until the cursor reaches the end of the sound.
        const uint64_t untilEnd = step == 0 ? frames : (end - cursor + step - 1) / step;
        const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(frames - done, untilEnd));
        // A silent voice (the microphone's buffer always is) only moves its cursor.
        if (left == 0 && right == 0)
            cursor += step * count;
        else if (pcm.shorts())
            cursor = addFrames(pcm.shorts(), pcm.getChannels(), cursor, step, left, right, stereo + 2 * done, count);
        else
            cursor = addFrames(pcm.floats(), pcm.getChannels(), cursor, step, left, right, stereo + 2 * done, count);
        done += count;
        if (cursor >= end && pcm.isLooping())
            cursor %= end;
    }
    if (cursor >= end) {
        voice.playing = false;
        cursor = end;
    }
    voice.cursor = static_cast<double>(cursor) / fixedOne;
}

bool Mixer::isInUse(const Sound* sound)
{
    std::lock_guard<std::mutex> hold(lock);
    return recordTarget == sound ||
           std::any_of(voices.begin(), voices.end(), [sound](const Voice& v) { return v.playing && v.sound == sound; });
}

void Mixer::startRecording(Sound* target, bool loop)
{
    // A file's frames are shared with its other sounds: the recording writes into a copy.
    std::unique_ptr<Pcm> own = target->ownsFrames() ? nullptr : std::make_unique<Pcm>(target->getPcm());
    std::lock_guard<std::mutex> hold(lock);
    if (own)
        target->adopt(std::move(own));
    recordTarget = target;
    recordCursor = 0;
    recordLoop = loop;
    heardSound = target;
    heard.store(nothingHeard, std::memory_order_relaxed);
    listening.store(true, std::memory_order_release);
}

void Mixer::stopRecording()
{
    listening.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> hold(lock);
    recordTarget = nullptr;
}

void Mixer::hear(float hz, float amplitude)
{
    if (!listening.load(std::memory_order_acquire))
        return;
    uint32_t pitchBits = 0, amplitudeBits = 0;
    std::memcpy(&pitchBits, &hz, sizeof hz);
    std::memcpy(&amplitudeBits, &amplitude, sizeof amplitude);
    heard.store(uint64_t(pitchBits) << 32 | amplitudeBits, std::memory_order_release);
}

bool Mixer::heardBy(const Sound* sound, float* hz, float* amplitude) const
{
    const uint64_t bits = heard.load(std::memory_order_acquire);
    if (sound != heardSound || bits == nothingHeard)
        return false;
    const uint32_t pitchBits = static_cast<uint32_t>(bits >> 32), amplitudeBits = static_cast<uint32_t>(bits);
    std::memcpy(hz, &pitchBits, sizeof *hz);
    std::memcpy(amplitude, &amplitudeBits, sizeof *amplitude);
    return true;
}

void Mixer::record(const int16_t* mono, std::size_t count)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!recordTarget)
        return;
    const std::size_t length = recordTarget->getFrames();
    for (std::size_t i = 0; i < count; ++i) {
        if (recordCursor >= length) {
            if (!recordLoop) {
                recordTarget = nullptr;
                return;
            }
            recordCursor = 0;
        }
        recordTarget->setFrame(recordCursor++, mono[i]);
    }
}

} // namespace audio
