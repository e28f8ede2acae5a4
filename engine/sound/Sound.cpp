/*
 * Opens a sound through the game's audio system and drives the channel of its latest play. load
 * must come before play, since it fetches the system and creates the sound; without a system both
 * return early. Volume and pan are kept here as well as on the channel, so that they carry over to
 * the next play.
 */
#include "engine/sound/Sound.h"

#include "engine/core/GameManager.h"
#include "engine/sound/audio/System.h"

namespace {

// One second of 16-bit mono at the mixer's rate: what the microphone records into.
audio::SoundInfo recordingBuffer()
{
    audio::SoundInfo info;
    // In bytes: 48000 frames of one 2-byte sample.
    info.length = 96000;
    info.channels = 1;
    info.frequency = 48000;
    info.format = audio::FORMAT_PCM16;
    return info;
}

} // namespace

void Sound::holdAll()
{
    if (audio::System* system = GameManager::getSoundSystem())
        system->getMixer().holdVoices();
}

void Sound::resumeHeld()
{
    if (audio::System* system = GameManager::getSoundSystem())
        system->getMixer().resumeHeld();
}

Sound::~Sound()
{
    channel.stop();
    // Each level makes its sounds anew: handing them back keeps memory flat from level to level.
    if (system && sound)
        system->releaseSound(sound);
}

void Sound::load(bool software, bool loop)
{
    // Kept so that the destructor hands the sound back to the system that made it.
    system = GameManager::getSoundSystem();
    this->software = software;
    if (!system)
        return;
    unsigned mode = audio::MODE_STREAM | audio::MODE_2D;
    if (software)
        mode |= audio::MODE_SOFTWARE | (loop ? audio::MODE_LOOP : audio::MODE_NO_LOOP);
    else
        mode |= audio::MODE_HARDWARE | audio::MODE_NO_LOOP;
    if (path.empty()) {
        const audio::SoundInfo info = recordingBuffer();
        system->createSound(nullptr, mode | audio::MODE_USER, &info, &sound);
    } else {
        system->createSound(path.c_str(), mode, nullptr, &sound);
    }
}

void Sound::play()
{
    if (!system)
        return;
    // Started paused, so that nothing is heard at the channel's own pan and volume before ours are
    // set.
    system->playSound(audio::FREE_CHANNEL, sound, true, &channel);
    channel.setPan(pan);
    channel.setVolume(volume);
    channel.setPaused(false);
}

void Sound::togglePause()
{
    bool paused = false;
    // A null or stale channel gives no state to flip, so it is left alone.
    if (channel.getPaused(&paused) == audio::OK)
        channel.setPaused(!paused);
}

void Sound::stop()
{
    channel.stop();
}

void Sound::setVolume(float v)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(v >= 0 && v <= 1))
        return;
    // Stored even when no channel is live: the next play applies it.
    volume = v;
    channel.setPaused(true);
    channel.setVolume(v);
    channel.setPaused(false);
}

void Sound::setPan(float p)
{
    if (!(p >= -1 && p <= 1))
        return;
    pan = p;
    channel.setPaused(true);
    channel.setPan(p);
    channel.setPaused(false);
}
