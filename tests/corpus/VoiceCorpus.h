#pragma once

#include <string>
#include <vector>

// Recorded human voices for the ear: the General MIDI soundfont's sampled voices rendered with
// fluidsynth, then put through the game's own per-frame reading (capture, record buffer,
// spectrum, first pronounced peak) and scored against each note's measured pitch.
namespace corpus {

struct Voice {
    const char* name;
    int program;  // General MIDI program, counted from 0
};
const std::vector<Voice>& voices();

// One held note of the corpus, in seconds from the start of the file.
struct Note {
    int midi;
    double on;
    double off;
    bool afterSilence;  // false: it follows the note before it at once (a legato step)
    double hz = 0;      // measured on the clean render
};

// Single notes from MIDI 40 to 85 every 3 semitones, each after a silence, then legato steps
// an octave up, an octave down and a semitone up, each from a note after a silence. The
// onsets fall at every phase of the game's frames.
const std::vector<Note>& score();

// Two notes at once, as a second singer or the room gives them: `held` sounds from `on`,
// `joining` from `joins` (the same moment: both at once), both to `off`. Both are also sung
// alone in the score, where their pitches are measured.
struct Chord {
    int held;
    int joining;
    double on;
    double joins;
    double off;
};
const std::vector<Chord>& chords();

enum class Noise { None, Pink, White };

// How the voice reaches the microphone.
struct Condition {
    float peakDb;  // the voice's peak, dB under full scale
    Noise noise;
    float snrDb;   // voice RMS over noise RMS while notes sound
    std::string describe() const;
};
// Both levels, clean and with pink and white noise at 20 and 10 dB SNR.
const std::vector<Condition>& conditions();

// From a change in the sound to the game's reading of it, over the changes of one kind.
struct Latency {
    double medianMs = 0;
    double p90Ms = 0;
};
Latency latency(const std::vector<double>& ms);

// Until the reading holds the new note within 50 cents, one time per change, in ms.
struct Changes {
    std::vector<double> onset, octaveUp, octaveDown, semitoneUp;
    std::vector<double> loudOnset;  // onset until the loudness reads above 0.1
    void add(const Changes& more);
};

struct Result {
    std::size_t steadyFrames = 0;
    double within50 = 0;      // share of steady frames within 50 cents
    double octaveErrors = 0;  // share of steady frames off by more than half an octave
    double medianCents = 0;   // of the absolute error over steady frames
    double p95Cents = 0;
    Changes changes;
    int silentStepFrames = 0;      // frames reading silence through the legato steps
    std::size_t chordFrames = 0;   // of the chords' held part
    std::size_t chordFramesSung = 0;  // of them, within 50 cents of one of their notes
    double meanLoudness = 0;          // over steady frames
    double quietestNoteLoudness = 0;  // the lowest of the notes' median loudness
    double loudestFrame = 0;          // the largest loudness of any frame
    double framesAboveWave = 0;       // share of frames loud enough to raise a wave (above 0.1)
    std::vector<int> miscalibrated;   // notes after a silence the tutorial would store an octave off (MIDI)
};

// The render of one voice at 48 kHz, mono, peak at 0 dBFS, with its notes' pitches measured.
// Renders once into `folder` and reads the cached file afterwards; empty with a message on
// standard error when fluidsynth or the soundfont is missing.
struct Render {
    std::vector<float> samples;
    std::vector<Note> notes;
    std::vector<Chord> chords;
};
Render render(const Voice& voice, const std::string& folder);

// The same render starting `seconds` later: silence first, its notes and chords moved.
Render later(const Render& render, double seconds);

// The voice as the microphone hears it under `condition` (the noise is seeded: the same each run).
std::vector<float> hear(const Render& render, const Condition& condition);

struct Echo;

// Through the game's reading frame by frame (30 frames a second), with the capture's
// conditioning (gain in dB) or, `conditioned` false, the raw samples; with `echo`, the game's
// own sound heard as well, and cancelled as the sound card's capture cancels it. The buffer
// plays 100 ms behind the recording, as the game's recordStart(100) leaves it.
Result read(const std::vector<float>& heard, const Render& render, bool conditioned, float gainDb = 0,
            const Echo* echo = nullptr);
// The same figures for a reference tracker (YIN on a 2048-sample window) reading each frame
// straight from what is heard, with no buffer, no play delay and no loudness.
Result readByReference(const std::vector<float>& heard, const Render& render);

// One line of the accuracy table, and its header; the same for the latency table.
std::string tableHeader();
std::string tableRow(const std::string& voice, const Condition& condition, const Result& result);
std::string latencyHeader();
std::string latencyRow(const std::string& voice, const Condition& condition, const Result& result);

} // namespace corpus
