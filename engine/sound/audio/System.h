#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/audio/Channel.h"
#include "engine/sound/audio/DecodedFiles.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/Sound.h"
#include "engine/sound/audio/Types.h"

namespace audio {

class Capture;
class Device;
class FourierAnalyser;

// The one audio system: owns the mixer, every sound, the device that plays them and the
// source that records.
//
// TIDES_AUDIO selects the device: unset or "auto" tries the sound card and falls back to the
// null device; "null" forces the null device (the wall clock paces it); "manual" mixes only
// when advance() is called, for tests that need exact frame counts. With "null" and "manual"
// nothing is recorded from a sound card.
// The speakers get the mix 18 dB up: the game plays most of its sounds well below full volume
// (its sea at 0.08), and the generated sounds are mastered for this gain; the mix's limiter
// keeps the sum from clipping. The manual clock mixes at unity, so tests read the voices' own
// levels.
// TIDES_MIC_WAV names a WAV file that the microphone hears instead of the default input,
// from the first recordStart on, once, in real time (or by advance() under "manual").
// TIDES_MIC names the input device (the default input when unset or when nothing matches);
// TIDES_MIC_GAIN is the microphone's input gain in dB (-40 to 40, 0 when unset), TIDES_VOLUME
// the volume (see Settings, which also keeps the player's own choices of the three). All
// three can be changed while the game runs.
class System {
public:
    static constexpr float outputGainDb = 18;
    static constexpr float lowestVolumeDb = -45;

    static Result create(System** system);
    ~System();

    Result init(int maxChannels, unsigned flags, void* extraDriverData);
    Result update();
    // Mixes exactly `frames` frames on the manual device (feeding the WAV microphone first);
    // ignored on the others.
    void advance(std::size_t frames, float* stereoOut = nullptr);

    // A sound from a file (its path), or with MODE_USER a silent one described by `info`.
    // `*sound` is null when that fails; a console line says why. Sounds of one file share
    // one decoded copy of it (see DecodedFiles); a user sound always has its own.
    Result createSound(const char* path, unsigned mode, const SoundInfo* info, Sound** sound);
    // Gives back a sound made by createSound. It is freed at the first update at which nothing
    // plays it or records into it, so whatever was started on it goes on to its end.
    Result releaseSound(Sound* sound);
    // Sounds made and not yet freed.
    std::size_t getSoundCount() const { return sounds.size() + released.size(); }
    // Starts `sound` on a free voice (FREE_CHANNEL is the only choice offered).
    Result playSound(int channelChoice, Sound* sound, bool paused, Channel* channel);
    // Records the default input (or the WAV microphone) into a user sound, wrapping when `loop`.
    Result recordStart(Sound* sound, bool loop);
    Result recordStop();

    // Records from the input `name` (see listInputDevices; empty: the default input) from now
    // on. When it cannot be opened, the input in use stays and `failure` says why.
    bool setMicrophone(const std::string& name, std::string* failure = nullptr);
    // Whether this run records from a sound card, whose input may then be chosen.
    bool hearsSoundCard() const { return hearsCard; }
    // The input chosen last (empty: the default).
    const std::string& getMicrophone() const { return microphone; }
    void setMicGain(float gainDb);
    float getMicGain() const { return micGainDb; }
    // The loudness of everything the game plays, in dB from 0 (as mastered) down to
    // lowestVolumeDb, which is silence.
    void setVolumeDb(float db);
    float getVolumeDb() const { return volumeDb; }

    int getChannelCount() const { return mixer.getVoiceCount(); }
    const char* getDeviceName() const;
    Mixer& getMixer() { return mixer; }
    const DecodedFiles& getDecodedFiles() const { return files; }

private:
    System();
    bool isManual() const;
    void openCapture();
    void freeReleasedSounds();

    Mixer mixer;
    std::unique_ptr<FourierAnalyser> spectrum;
    DecodedFiles files;
    std::vector<std::unique_ptr<Sound>> sounds;
    std::vector<std::unique_ptr<Sound>> released;
    // Last, so that they stop before the sounds they play and record into are freed.
    std::unique_ptr<Device> device;
    std::unique_ptr<Capture> capture;
    // The input opens at the first recording (captureFromCard until then) when it is a card's.
    bool captureFromCard = false;
    bool hearsCard = false;
    std::string microphone;
    float micGainDb = 0;
    float volumeDb = 0;
    float fullOutputGain = 1;
};

} // namespace audio
