#pragma once

#include <array>
#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class Mixer;

// Turns what the microphone hears into what the game's spectrum reading expects: the sung
// pitch and a loudness that means "a voice". A sung voice often carries its fundamental far
// below its overtones, and an ordinary microphone level leaves even those under the reading's
// threshold; the game takes the first pronounced spectral peak as the pitch and its height as
// the loudness, so the raw signal reads the wrong octave, or nothing. Pitch trackers (aubio's
// YIN) find the fundamental; rumble below the singing range, breath and steady noise, which
// hold no pitch, are left out. Each hop the pitch and the loudness go to the mixer
// (Mixer::hear), and the microphone's channel shows them as the spectrum of a clean tone;
// the record buffer keeps what the microphone heard.
//
// Works in hops of 10 ms on mono samples, in whatever counts the capture delivers them; a
// stage that cleans the samples (an echo canceller) sits in front of hear(). A new note is
// read once the trackers' 43 ms window holds enough of it and two hops agree, four where a
// tracker slips (an octave down, a twelfth, two octaves from a note that still sounds), eight
// for a leap of more than an octave up from a note sung steadily (an overtone, mostly).
// Measured on recorded voices, from the change in the sound to the game's reading settled
// within 50 cents, its 33 ms frames included: 58-74 ms median for a legato step, 69 ms
// after a silence (90th percentile 71-120 ms). The play cursor's delay adds nothing: the
// spectrum is not read behind it. Runs on the thread that captures; it never allocates
// after construction.
class VoiceConditioner {
public:
    static constexpr std::size_t hop = 480;
    // The loudness scale: a voice this many dB under full scale (RMS) reads 0; full scale
    // reads 1; every 6 dB in between adds a tenth. A scale in decibels keeps a louder voice
    // higher at every microphone level instead of flattening or clipping it.
    static constexpr float floorDb = -60.0f;

    // `gainDb` shifts the scale, as a microphone's input gain would.
    VoiceConditioner(Mixer& target, float gainDb);
    ~VoiceConditioner();
    VoiceConditioner(const VoiceConditioner&) = delete;
    VoiceConditioner& operator=(const VoiceConditioner&) = delete;

    // From any thread: taken at the next hop.
    void setGain(float db) { gainDb.store(db, std::memory_order_relaxed); }

    // Captured samples, any count: they go to the mixer's record(), and each hop's reading to
    // its hear().
    void hear(const int16_t* mono, std::size_t count);

    // The tone's amplitude for a voice at `levelDb` RMS (dB under full scale), gain included.
    static float loudness(float levelDb);
    // A gain given as text (null or empty: 0 dB); what is not a number of dB within reach is
    // reported on the console and counts as 0 dB.
    static float gainFrom(const char* text);
    static constexpr float largestGainDb = 40.0f;

private:
    struct Estimate {
        float hz = 0;  // 0: no pitch
        bool sure = false;
        bool heldSounds = false;  // the note held still sounds in the window
    };
    void conditionHop();
    float filterHop();
    float notePitch(Estimate latest, float amplitude);
    float agreedPitch() const;
    bool leapFromSteady(float hz) const;

    Mixer& target;
    std::atomic<float> gainDb;
    struct Tracker;
    std::unique_ptr<Tracker> tracker;
    std::size_t filled = 0;
    // The longest run of agreeing hops a change of note needs (a leap from a steady note).
    static constexpr std::size_t leapHops = 8;
    std::array<Estimate, leapHops> recent{};  // the last hops' estimates, newest first
    float held = 0;                    // the note last decided
    int sureHops = 0;                  // sure estimates of it, while it does not fade
    float noteLoudness = 0;            // its loudest hop
    int undecided = 0;                 // hops since, while the voice goes on
    double lastPower = 0;              // the hop before's
};

} // namespace audio
