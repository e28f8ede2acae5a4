#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/sound/audio/EchoReference.h"
#include "engine/sound/audio/Limiter.h"

namespace audio {

class Sound;

// One playing sound: a cursor into the sound's frames with its own gain, pan and rate.
struct Voice {
    const Sound* sound = nullptr;
    double cursor = 0;     // in frames of the sound
    float volume = 1;
    float pan = 0;
    float frequency = 0;   // playback rate in Hz; the sound's own rate plays it as recorded
    bool paused = false;
    bool playing = false;
    uint32_t generation = 0;
    uint64_t order = 0;    // when it started, to steal the oldest voice when all are busy
};

// Sums every playing voice into interleaved stereo float frames at 48000 Hz, and keeps the
// recording cursor. Everything the audio callbacks share with the main thread lives here
// behind one short lock; the callbacks never allocate.
class Mixer {
public:
    static constexpr int sampleRate = 48000;

    // Sizes the voice table; call before any device runs.
    void setVoiceCount(int count);
    int getVoiceCount() const { return static_cast<int>(voices.size()); }

    // Starts `sound` on a voice that is not playing (or the oldest one); its index, and the
    // generation that makes older handles of that voice stale, come back through the pointers.
    void start(const Sound* sound, bool paused, int* index, uint32_t* generation);

    // Runs `change` on the voice while it still belongs to that handle and plays; false if not.
    template <class Change>
    bool with(int index, uint32_t generation, Change&& change)
    {
        std::lock_guard<std::mutex> hold(lock);
        Voice* voice = find(index, generation);
        if (voice)
            change(*voice);
        return voice != nullptr;
    }

    // The sum of every playing voice times the output gain, through the limiter: never above
    // its ceiling. What it returns is also kept as the echo canceller's reference.
    void mix(float* stereo, std::size_t frames);
    EchoReference& getPlayed() { return played; }
    void setOutputGain(float gain);

    // Whether a voice plays `sound` or a recording goes into it: it may not be freed yet.
    bool isInUse(const Sound* sound);

    // Captured samples go into `target` from its first frame on; wraps when `loop`.
    void startRecording(Sound* target, bool loop);
    void stopRecording();
    void record(const int16_t* mono, std::size_t count);

    // Pauses every voice that plays now, but those of the sound being recorded into (the
    // microphone goes on listening); sounds started afterwards play as usual. resumeHeld sets
    // the held voices going again, those still playing the sound they played.
    void holdVoices();
    void resumeHeld();

    // What the capture hears now, a pitch (0: none) and the loudness it reads as: published
    // once a hop by the one thread that captures, without a lock, and kept only while recording.
    void hear(float hz, float amplitude);
    // Under the lock (see with): the reading of the voice that plays `sound`, if `sound` is the
    // one recorded into and the capture has published since recording started into it.
    bool heardBy(const Sound* sound, float* hz, float* amplitude) const;

private:
    Voice* find(int index, uint32_t generation);
    static void mixVoice(Voice& voice, float* stereo, std::size_t frames);

    std::mutex lock;
    std::vector<Voice> voices;
    float outputGain = 1;
    Limiter limiter{sampleRate};
    EchoReference played;
    uint64_t started = 0;
    Sound* recordTarget = nullptr;
    std::size_t recordCursor = 0;
    bool recordLoop = false;
    // Index and generation of each held voice.
    std::vector<std::pair<int, uint32_t>> held;
    // The sound the published reading belongs to; it stays after the recording stops.
    static constexpr uint64_t nothingHeard = ~uint64_t(0);
    const Sound* heardSound = nullptr;
    std::atomic<bool> listening{false};
    std::atomic<uint64_t> heard{nothingHeard};
};

} // namespace audio
