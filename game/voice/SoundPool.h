#pragma once

#include <memory>
#include <string>
#include <vector>

class PitchedSound;

// The sounds of one element that an essence sings, drawn like cards from a shuffled bag:
// each sound once per pass, and never the same sound twice in a row.
class SoundPool {
public:
    SoundPool();
    SoundPool(SoundPool&&) noexcept;
    SoundPool& operator=(SoundPool&&) noexcept;
    virtual ~SoundPool();
    virtual std::string getClassName() const { return "SoundPool"; }

    // The pool takes the sound over.
    void addSound(PitchedSound* sound);
    // The next sound of the bag; null for a pool without sounds. A pool of one sound
    // repeats it rather than waiting for a different one.
    PitchedSound* next();
    std::size_t size() const { return sounds.size(); }
    PitchedSound* getSound(std::size_t i) const { return sounds[i].get(); }

    // A random pitch factor in [1, range) or its inverse, from one rand() draw r:
    // odd draws transpose down. Only meaningful for a range above 1.
    static float pitchFactor(int r, float range);

private:
    std::vector<std::unique_ptr<PitchedSound>> sounds;
    std::vector<PitchedSound*> bag;
    PitchedSound* last = nullptr;
};

// Loudness of a sound heard at distance d with a reach: 1 at the ear, 0.001 at the reach,
// ten times quieter every third of the reach.
float distanceVolume(float d, float reach);

// Stereo pan of a world x seen in a view: -1 at the left edge, 1 at the right edge,
// clamped outside.
float screenPan(float x, float viewLeft, float viewWidth);

// Volume of the sound that is fading out when `remaining` ms of it are left in a cross-fade
// of `length` ms; the sound fading in gets the rest of `volume`.
float crossFadeOut(float remaining, float length, float volume);
