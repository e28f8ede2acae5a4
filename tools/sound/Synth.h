#pragma once
// The small synthesis kit behind every sound of the game: noise, filters, envelopes,
// mixing, seamless loops and writing 16-bit WAV files. Everything is deterministic.
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr int rate = 48000;
using Samples = std::vector<float>;

inline int frames(double seconds) { return static_cast<int>(seconds * rate + 0.5); }

// White noise from a fixed seed, in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    float next();

private:
    uint32_t state;
};

// A second-order filter (audio cookbook coefficients), retunable sample by sample.
class Biquad {
public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double frequency, double q) : kind(kind) { tune(frequency, q); }
    void tune(double frequency, double q);
    float process(float x);

private:
    Kind kind;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Adds src into dst starting at `offset` frames; with `wrap` the tail continues at the
// start, which is how events are laid into a loop without a seam.
void mix(Samples& dst, const Samples& src, int offset, float gain = 1, bool wrap = false);
// Short fades at both ends so a one-shot sound starts and stops without a click.
void fadeEnds(Samples& x, double inSeconds, double outSeconds);
// What a sound is to the game, which decides how loud its file is made. The game plays each
// kind at its own volume; the targets put every kind at its place in the mix that reaches
// the speakers (the audio layer's output gain included), whichever file it is.
enum class Kind {
    Backdrop,  // a screen's bed, played quietly under everything: the sea, the god's babble
    Nearby,    // things in the world, played louder the nearer they are: songs, the pirates
    Effect,    // one-shots the game plays at about a third of full volume: splashes, the menu
    Cue,       // one-shots played at full volume: the combo's pop, the timer, level scripts
};
// The loudness (of the loudest 400 ms, dBFS) a file of that kind is mastered to.
double targetDb(Kind kind);
// The highest peak any file may have, in dBFS.
constexpr double peakCeilingDb = -1;
// Scales to the kind's target loudness; a sound whose peaks would then pass the ceiling is
// kept at the ceiling instead, and said so.
void master(Samples& x, Kind kind, const std::string& name);
// Masters to the kind's target, then writes mono 16-bit PCM at the game's rate.
void write(const std::string& path, Samples x, Kind kind);
// Turns length + overlap samples into a loop of `length` frames: the overlap is
// cross-faded (equal power) into the start, so the last sample leads into the first.
Samples loop(const Samples& x, int length);

// Exponential decay from 1 with the given time constant.
double decay(double t, double timeConstant);
// Smooth 0..1..0 window over [0, length].
double hump(double t, double length);

}  // namespace snd
