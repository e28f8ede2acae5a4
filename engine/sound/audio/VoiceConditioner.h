#pragma once

#include <array>
#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class Mixer;

// Turns what the microphone hears into what the game's spectrum reading expects: one clean
// tone at the sung pitch, as loud as the voice. A sung voice often carries its fundamental
// far below its overtones, and an ordinary microphone level leaves even those under the
// reading's threshold; the game takes the first pronounced spectral peak as the pitch and its
// height as the loudness, so the raw signal reads the wrong octave, or nothing. Pitch
// trackers (aubio's YIN) find the fundamental, the tone is rebuilt there, and rumble below
// the singing range, breath and steady noise, which hold no pitch, are left out.
//
// Works in hops of 10 ms: the voice reaches the record buffer at most one hop late. Runs on
// the thread that captures; it never allocates after construction.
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

    // Captured samples, any count; the conditioned ones go to the mixer's record().
    void hear(const int16_t* mono, std::size_t count);

    // The tone's amplitude for a voice at `levelDb` RMS (dB under full scale), gain included.
    static float loudness(float levelDb);
    // A gain given as text (null or empty: 0 dB); what is not a number of dB within reach is
    // reported on the console and counts as 0 dB.
    static float gainFrom(const char* text);
    static constexpr float largestGainDb = 40.0f;

private:
    void conditionHop();
    float filterHop();
    float steadyPitch(float hz);
    void synthesise(float toFrequency, float toAmplitude);

    Mixer& target;
    std::atomic<float> gainDb;
    struct Tracker;
    std::unique_ptr<Tracker> tracker;
    std::size_t filled = 0;
    std::complex<double> phasor = 1.0;
    float frequency = 0;
    std::array<float, 5> recent{};  // the last hops' pitches, newest first
    float amplitude = 0;
    std::array<int16_t, hop> tone{};
};

} // namespace audio
