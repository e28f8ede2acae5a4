#pragma once

#include <string>

#include "engine/sound/audio/Channel.h"

namespace audio {
class Sound;
class System;
} // namespace audio

// One sound of the audio system and the channel it last played on. A sound whose file is
// missing plays nothing; calls before the first play do nothing.
class Sound {
public:
    Sound() = default;
    // Stops the last channel and hands the sound back to the audio system, which frees it once
    // earlier playbacks have ended.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Opens `path` (an empty path makes a one-second recording buffer). Software mixing may
    // loop; hardware mixing never does, whatever `loop` says.
    virtual void load(bool software, bool loop);
    // Each call takes a new channel; an earlier playback goes on but can no longer be controlled.
    virtual void play();
    virtual void togglePause();
    virtual void stop();
    virtual std::string getClassName() const { return "Sound"; }

    // Holds every sound playing now, where it is, until resumeHeld (the microphone goes on
    // recording); sounds played meanwhile are not held.
    static void holdAll();
    static void resumeHeld();

    const std::string& getPath() const { return path; }
    float getVolume() const { return volume; }
    float getPan() const { return pan; }
    // Ignored outside 0..1. Resumes a paused sound.
    void setVolume(float v);
    // Ignored outside -1..1. Resumes a paused sound.
    void setPan(float p);

protected:
    explicit Sound(std::string path) : path(std::move(path)) {}

    std::string path;
    float volume = 1.0f;
    float pan = 0.0f;
    audio::Sound* sound = nullptr;
    audio::Channel channel;
    audio::System* system = nullptr;
    bool software = false;
};
