#include "VoiceCorpus.h"
#include "CapturePath.h"

#include <aubio/aubio.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/GameManager.h"
#include "engine/sound/audio/FourierAnalyser.h"
#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"
#include "game/screens/TutorialScreen.h"
#include "game/voice/Microphone.h"
#include "game/voice/VoiceReading.h"

namespace corpus {

namespace {

constexpr int rate = 48000;
constexpr std::size_t frameSamples = rate / 30;
constexpr double binWidth = double(rate) / audio::FourierAnalyser::points;
constexpr double windowSeconds = double(audio::FourierAnalyser::points) / rate;
constexpr const char* soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Each onset falls a little later in the game's 33 ms frame than the one before.
constexpr double phaseStep = 0.007;

std::vector<Note> makeScore()
{
    std::vector<Note> notes;
    double t = 0.5;
    const auto single = [&](int midi) {
        notes.push_back({midi, t, t + 1.6, true});
        t += 2.2 + phaseStep;
    };
    const auto step = [&](int from, int to) {
        notes.push_back({from, t, t + 1.2, true});
        notes.push_back({to, t + 1.2, t + 2.4, false});
        t += 3.0 + phaseStep;
    };
    for (int midi = 40; midi <= 85; midi += 3)
        single(midi);
    single(57);
    for (int midi : {43, 52, 61, 70})
        step(midi, midi + 12);
    for (int midi : {55, 64, 73, 82})
        step(midi, midi - 12);
    for (int midi : {46, 55, 64, 73})
        step(midi, midi + 1);
    return notes;
}

// A fifth joining a held note, and a major third sung at once.
std::vector<Chord> makeChords()
{
    const double t = score().back().off + 0.6;
    return {{57, 64, t, t + 0.6, t + 1.8}, {57, 61, t + 2.4, t + 2.4, t + 3.6}};
}

// The pitch wheel's reach, in semitones either way: an octave.
constexpr int bendRange = 12;

// A bend of `semitones` as the pitch wheel's two data bytes (8192 is the centre).
std::string bend(int semitones)
{
    const int value = std::clamp(8192 + semitones * 8192 / bendRange, 0, 16383);
    return {char(0xE0), char(value & 0x7F), char(value >> 7)};
}

// A standard MIDI file of one track; 1 tick is 1 ms (500 ticks a quarter at 120 beats a minute).
// A legato step is one held note bent to its new pitch at once, as one voice sings it: a new
// note would start a second voice while the first one's release still sounds.
std::string midiFile(int program, const std::vector<Note>& notes, const std::vector<Chord>& chords)
{
    struct Event {
        long ms;
        int order;  // note-offs, then the wheel, before note-ons at the same moment
        std::string bytes;
    };
    // The wheel's reach is set through its registered parameter (0, 0), which is then closed.
    std::vector<Event> events = {{0, 0, {char(0xC0), char(program)}}};
    for (auto [control, value] : {std::pair{101, 0}, {100, 0}, {6, bendRange}, {38, 0}, {101, 127}, {100, 127}})
        events.push_back({0, 0, {char(0xB0), char(control), char(value)}});
    const auto ms = [](double seconds) { return std::lround(seconds * 1000); };
    const auto sound = [&](int midi, double on, double off) {
        events.push_back({ms(on), 2, {char(0x90), char(midi), char(100)}});
        events.push_back({ms(off), 0, {char(0x80), char(midi), char(0)}});
    };
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const Note& n = notes[k];
        if (!n.afterSilence)
            continue;
        std::size_t last = k;
        for (; last + 1 < notes.size() && !notes[last + 1].afterSilence; ++last)
            events.push_back({ms(notes[last + 1].on), 1, bend(notes[last + 1].midi - n.midi)});
        sound(n.midi, n.on, notes[last].off);
        if (last != k)
            events.push_back({ms(notes[last].off + 0.5), 1, bend(0)});
    }
    for (const Chord& c : chords) {
        sound(c.held, c.on, c.off);
        sound(c.joining, c.joins, c.off);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.ms != b.ms ? a.ms < b.ms : a.order < b.order; });
    std::string track;
    long last = 0;
    for (const Event& e : events) {
        long delta = e.ms - last;
        last = e.ms;
        std::string vlq(1, char(delta & 0x7F));
        while ((delta >>= 7) > 0)
            vlq.insert(vlq.begin(), char(0x80 | (delta & 0x7F)));
        track += vlq + e.bytes;
    }
    // A second of tail for the release, then the end of the track.
    track += std::string{char(0x87), char(0x68), char(0xFF), char(0x2F), char(0x00)};
    auto be32 = [](std::size_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return std::string("MThd") + be32(6) + std::string{0, 0, 0, 1, 0x01, char(0xF4)} + "MTrk" +
           be32(track.size()) + track;
}

std::vector<float> readMono(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> mono(static_cast<std::size_t>(info.frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[i * info.channels + c];
        mono[i] = static_cast<float>(sum / info.channels);
    }
    return mono;
}

// The peak is that of the notes sung alone: the chords, two voices at once, go above it.
void normalisePeak(std::vector<float>& samples, const std::vector<Note>& notes, float peakDb)
{
    const std::size_t alone = std::min(samples.size(), static_cast<std::size_t>(notes.back().off * rate) + rate / 2);
    float peak = 0;
    for (std::size_t i = 0; i < alone; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    if (peak <= 0)
        return;
    const float gain = std::pow(10.0f, peakDb / 20) / peak;
    for (float& s : samples)
        s *= gain;
}

// The note's pitch on its steady part: the median of plain YIN over it, near the written note
// (the soundfont's samples are detuned by up to half a semitone).
double measurePitch(const std::vector<float>& samples, const Note& note)
{
    constexpr uint_t window = 4096, hop = 512;
    aubio_pitch_t* yin = new_aubio_pitch("yin", window, hop, rate);
    aubio_pitch_set_unit(yin, "Hz");
    fvec_t* in = new_fvec(hop);
    fvec_t* out = new_fvec(1);
    const double written = 440.0 * std::pow(2.0, (note.midi - 69) / 12.0);
    std::vector<double> estimates;
    const std::size_t begin = static_cast<std::size_t>((note.on + 0.3) * rate);
    const std::size_t end = std::min(samples.size(), static_cast<std::size_t>((note.off - 0.05) * rate));
    for (std::size_t at = begin - window; at + hop <= end; at += hop) {
        std::copy(samples.begin() + long(at), samples.begin() + long(at + hop), in->data);
        aubio_pitch_do(yin, in, out);
        if (at >= begin && std::fabs(1200 * std::log2(out->data[0] / written)) < 150)
            estimates.push_back(out->data[0]);
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(yin);
    if (estimates.empty())
        return written;
    std::nth_element(estimates.begin(), estimates.begin() + long(estimates.size() / 2), estimates.end());
    return estimates[estimates.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * double(values.size())))];
}

// Error of a reading in cents; bin 0 (nothing heard) counts as four octaves off.
double centsOff(int bin, double hz)
{
    return bin > 0 ? 1200 * std::log2(bin * binWidth / hz) : -4800;
}

audio::System* soundSystem()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("TIDES_AUDIO", "manual", 0);
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "corpus");
    return GameManager::getSoundSystem();
}

struct Reading {
    double time;  // end of the frame, seconds
    int bin;
    float loudness;
};

// What the game's recordStart(100) leaves between the recording and the buffer's play cursor.
constexpr std::size_t playLag = rate / 10;

std::int16_t toPcm(float s)
{
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 32767.0f / 32768.0f) * 32768));
}

std::vector<Reading> readFrames(const std::vector<float>& heard, bool conditioned, float gainDb, const Echo* echo)
{
    audio::System* system = soundSystem();
    audio::VoiceConditioner conditioner(system->getMixer(), gainDb);
    CapturePath path(echo, conditioner);
    Microphone microphone;
    microphone.recordStart(0);
    std::vector<int16_t> chunk;
    const auto capture = [&](std::size_t from, std::size_t count) {
        if (conditioned) {
            path.hear(heard.data() + from, count, from);
            return;
        }
        chunk.resize(count);
        std::transform(heard.begin() + long(from), heard.begin() + long(from + count), chunk.begin(), toPcm);
        system->getMixer().record(chunk.data(), chunk.size());
    };
    // The recording runs ahead of the buffer's playing by the start's delay.
    capture(0, playLag);
    std::vector<Reading> readings;
    for (std::size_t at = playLag; at + frameSamples <= heard.size(); at += frameSamples) {
        capture(at, frameSamples);
        system->advance(frameSamples);
        Reading r{double(at + frameSamples) / rate, 0, 0};
        r.bin = microphone.findPeak(VoiceReading::lookahead, &r.loudness);
        readings.push_back(r);
    }
    microphone.recordStop();
    microphone.stop();
    return readings;
}

// Time from `from` until the reading holds the note (within 50 cents for 5 frames running).
double settleMs(const std::vector<Reading>& readings, const Note& note, double from)
{
    int run = 0;
    double first = 0;
    for (const Reading& r : readings) {
        if (r.time < from || r.time > note.off)
            continue;
        run = std::fabs(centsOff(r.bin, note.hz)) <= 50 ? run + 1 : 0;
        if (run == 1)
            first = r.time;
        if (run == 5)
            return (first - from) * 1000;
    }
    return (note.off - from) * 1000;
}

// Whether the tutorial, measuring a note sung after a silence, stores it within half an octave:
// it listens from the first frame loud enough for a wave and settles where eleven readings agree.
bool calibratesOn(const std::vector<Reading>& readings, const Note& note)
{
    std::vector<int> heard;
    for (const Reading& r : readings)
        if (r.time >= note.on && r.time <= note.off && (!heard.empty() || r.loudness > 0.1f))
            heard.push_back(r.bin);
    return std::fabs(centsOff(TutorialScreen::settle(0, heard), note.hz)) <= 600;
}

// Time from the note's onset until the reading is loud enough for a wave.
double loudMs(const std::vector<Reading>& readings, const Note& note)
{
    for (const Reading& r : readings)
        if (r.time >= note.on && r.time <= note.off && r.loudness > 0.1f)
            return (r.time - note.on) * 1000;
    return (note.off - note.on) * 1000;
}


double pitchOf(const std::vector<Note>& notes, int midi)
{
    const auto alone = std::find_if(notes.begin(), notes.end(), [midi](const Note& n) { return n.midi == midi; });
    return alone != notes.end() ? alone->hz : 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The frames of the chords' held part, from 0.3 s after the second note, and how many of
// them read one of the two notes within 50 cents.
void readChords(const std::vector<Reading>& readings, const Render& render, Result& result)
{
    for (const Chord& c : render.chords) {
        const double held = pitchOf(render.notes, c.held), joining = pitchOf(render.notes, c.joining);
        for (const Reading& r : readings) {
            if (r.time < c.joins + 0.3 || r.time > c.off)
                continue;
            ++result.chordFrames;
            result.chordFramesSung += std::fabs(centsOff(r.bin, held)) <= 50 || std::fabs(centsOff(r.bin, joining)) <= 50;
        }
    }
}

} // namespace

Latency latency(const std::vector<double>& ms)
{
    return {percentile(ms, 0.5), percentile(ms, 0.9)};
}

void Changes::add(const Changes& more)
{
    for (auto [to, from] : {std::pair{&onset, &more.onset}, {&octaveUp, &more.octaveUp}, {&octaveDown, &more.octaveDown},
                            {&semitoneUp, &more.semitoneUp}, {&loudOnset, &more.loudOnset}})
        to->insert(to->end(), from->begin(), from->end());
}

const std::vector<Voice>& voices()
{
    static const std::vector<Voice> all = {
        {"choir aahs", 52}, {"voice oohs", 53}, {"synth voice", 54}, {"lead voice", 85}};
    return all;
}

const std::vector<Note>& score()
{
    static const std::vector<Note> notes = makeScore();
    return notes;
}

const std::vector<Chord>& chords()
{
    static const std::vector<Chord> all = makeChords();
    return all;
}

std::string Condition::describe() const
{
    std::ostringstream out;
    out << "peak " << peakDb << " dBFS";
    if (noise != Noise::None)
        out << (noise == Noise::Pink ? ", pink " : ", white ") << snrDb << " dB SNR";
    return out.str();
}

const std::vector<Condition>& conditions()
{
    static const std::vector<Condition> all = [] {
        std::vector<Condition> c;
        for (float level : {-6.0f, -26.0f}) {
            c.push_back({level, Noise::None, 0});
            for (Noise noise : {Noise::Pink, Noise::White})
                for (float snr : {20.0f, 10.0f})
                    c.push_back({level, noise, snr});
        }
        return c;
    }();
    return all;
}

Render render(const Voice& voice, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    // Named after the score as well: a cache of an older score renders again.
    const std::string base = folder + "/program" + std::to_string(voice.program) + "-steps-chords";
    const std::string wav = base + ".wav";
    if (!std::filesystem::exists(wav)) {
        if (!std::filesystem::exists(soundfont)) {
            std::fprintf(stderr, "corpus: no soundfont at %s (install fluid-soundfont-gm)\n", soundfont);
            return {};
        }
        // Files of this process's own: test programs run at once may all find the cache empty.
        const std::string mine = base + "." + std::to_string(getpid());
        std::ofstream(mine + ".mid", std::ios::binary) << midiFile(voice.program, score(), chords());
        const std::string command = "fluidsynth -ni -q -g 1 -r 48000 -F '" + mine + ".part' " + soundfont +
                                    " '" + mine + ".mid' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "corpus: fluidsynth failed: %s\n", command.c_str());
            return {};
        }
        // The cached file appears whole or not at all: a test stopped mid-render renders again.
        std::filesystem::rename(mine + ".part", wav);
        std::filesystem::remove(mine + ".mid");
    }
    Render r{readMono(wav), score(), chords()};
    normalisePeak(r.samples, r.notes, 0);
    for (Note& note : r.notes)
        note.hz = measurePitch(r.samples, note);
    return r;
}

Render later(const Render& render, double seconds)
{
    Render moved = render;
    moved.samples.assign(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
    moved.samples.insert(moved.samples.end(), render.samples.begin(), render.samples.end());
    for (Note& n : moved.notes) {
        n.on += seconds;
        n.off += seconds;
    }
    for (Chord& c : moved.chords) {
        c.on += seconds;
        c.joins += seconds;
        c.off += seconds;
    }
    return moved;
}

std::vector<float> hear(const Render& render, const Condition& condition)
{
    std::vector<float> heard = render.samples;
    normalisePeak(heard, render.notes, condition.peakDb);
    if (condition.noise == Noise::None)
        return heard;
    double power = 0;
    std::size_t sounding = 0;
    for (const Note& n : render.notes)
        for (std::size_t i = std::size_t(n.on * rate); i < std::min(heard.size(), std::size_t(n.off * rate)); ++i, ++sounding)
            power += double(heard[i]) * heard[i];
    std::mt19937 random(1234);
    std::normal_distribution<float> white(0.0f, 1.0f);
    std::vector<float> noise(heard.size());
    double b0 = 0, b1 = 0, b2 = 0, noisePower = 0;
    for (float& s : noise) {
        const float w = white(random);
        if (condition.noise == Noise::Pink) {
            // A three-pole approximation of 1/f noise (its energy grows toward the lowest bins).
            b0 = 0.99765 * b0 + w * 0.0990460;
            b1 = 0.96300 * b1 + w * 0.2965164;
            b2 = 0.57000 * b2 + w * 1.0526913;
            s = static_cast<float>(b0 + b1 + b2 + w * 0.1848);
        } else {
            s = w;
        }
        noisePower += double(s) * s;
    }
    const double scale = std::sqrt(power / double(std::max<std::size_t>(sounding, 1)) /
                                   (noisePower / double(noise.size())) / std::pow(10.0, condition.snrDb / 10));
    for (std::size_t i = 0; i < heard.size(); ++i)
        heard[i] += static_cast<float>(scale * noise[i]);
    return heard;
}

namespace {

// The reference tracker, frame by frame: aubio's YIN on the last 2048 samples, its pitch as
// the nearest bin; it measures no loudness, so a pitch found reads 1.
std::vector<Reading> referenceFrames(const std::vector<float>& heard)
{
    aubio_pitch_t* yin = new_aubio_pitch("yin", 2048, frameSamples, rate);
    aubio_pitch_set_unit(yin, "Hz");
    fvec_t* in = new_fvec(frameSamples);
    fvec_t* out = new_fvec(1);
    std::vector<Reading> readings;
    for (std::size_t at = playLag; at + frameSamples <= heard.size(); at += frameSamples) {
        std::copy(heard.begin() + long(at), heard.begin() + long(at + frameSamples), in->data);
        aubio_pitch_do(yin, in, out);
        const int bin = static_cast<int>(std::lround(out->data[0] / binWidth));
        readings.push_back({double(at + frameSamples) / rate, bin, bin > 0 ? 1.0f : 0.0f});
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(yin);
    return readings;
}

Result score(const std::vector<Reading>& readings, const Render& render, const Echo* echo);

} // namespace

Result read(const std::vector<float>& heard, const Render& render, bool conditioned, float gainDb, const Echo* echo)
{
    return score(readFrames(heard, conditioned, gainDb, echo), render, echo);
}

Result readByReference(const std::vector<float>& heard, const Render& render)
{
    return score(referenceFrames(heard), render, nullptr);
}

namespace {

Result score(const std::vector<Reading>& readings, const Render& render, const Echo* echo)
{
    const std::vector<Note>& notes = render.notes;
    Result result;
    std::size_t counted = 0;
    for (const Reading& r : readings) {
        if (echo && r.time < echo->learntAfter)
            continue;
        result.loudestFrame = std::max(result.loudestFrame, double(r.loudness));
        result.framesAboveWave += r.loudness > 0.1;
        ++counted;
    }
    result.framesAboveWave /= double(std::max<std::size_t>(counted, 1));
    std::vector<double> errors, noteLoudness;
    Changes& changes = result.changes;
    double loudness = 0;
    std::size_t within = 0, octaves = 0;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const Note& note = notes[k];
        const double ms = settleMs(readings, note, note.on);
        if (note.afterSilence) {
            changes.onset.push_back(ms);
            changes.loudOnset.push_back(loudMs(readings, note));
            if (!calibratesOn(readings, note))
                result.miscalibrated.push_back(note.midi);
        } else {
            const int interval = note.midi - notes[k - 1].midi;
            (interval == 12 ? changes.octaveUp : interval == -12 ? changes.octaveDown : changes.semitoneUp).push_back(ms);
            for (const Reading& r : readings)
                result.silentStepFrames += r.time > notes[k - 1].on + 0.3 && r.time < note.off - 0.05 && r.bin == 0;
        }
        // Steady: the whole analysis window lies in the held part of a note sung after a silence.
        if (!note.afterSilence || (k + 1 < notes.size() && !notes[k + 1].afterSilence))
            continue;
        std::vector<double> levels;
        for (const Reading& r : readings) {
            if (r.time - windowSeconds < note.on + 0.15 || r.time > note.off)
                continue;
            const double cents = centsOff(r.bin, note.hz);
            errors.push_back(std::fabs(cents));
            within += std::fabs(cents) <= 50;
            octaves += std::fabs(cents) > 600;
            loudness += r.loudness;
            levels.push_back(r.loudness);
        }
        noteLoudness.push_back(percentile(levels, 0.5));
    }
    result.steadyFrames = errors.size();
    const double n = double(std::max<std::size_t>(errors.size(), 1));
    result.within50 = double(within) / n;
    result.octaveErrors = double(octaves) / n;
    result.medianCents = percentile(errors, 0.5);
    result.p95Cents = percentile(errors, 0.95);
    readChords(readings, render, result);
    result.meanLoudness = loudness / n;
    result.quietestNoteLoudness = noteLoudness.empty() ? 0 : *std::min_element(noteLoudness.begin(), noteLoudness.end());
    return result;
}

} // namespace

std::string tableHeader()
{
    return "| voice | heard | within 50 cents | octave errors | median cents | p95 cents | mean loudness | quietest note |\n"
           "|---|---|---|---|---|---|---|---|";
}

std::string tableRow(const std::string& voice, const Condition& condition, const Result& r)
{
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %s | %.1f %% | %.1f %% | %.0f | %.0f | %.3f | %.3f |", voice.c_str(),
                  condition.describe().c_str(), 100 * r.within50, 100 * r.octaveErrors, r.medianCents, r.p95Cents,
                  r.meanLoudness, r.quietestNoteLoudness);
    return line;
}

std::string latencyHeader()
{
    return "| voice | heard | onset | octave up | octave down | semitone up | onset to loudness 0.1 | silent step frames | "
           "chord frames on a sung note |\n"
           "|---|---|---|---|---|---|---|---|---|";
}

std::string latencyRow(const std::string& voice, const Condition& condition, const Result& r)
{
    char line[320];
    const auto ms = [](const Latency& l) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f / %.0f", l.medianMs, l.p90Ms);
        return std::string(text);
    };
    const Changes& c = r.changes;
    std::snprintf(line, sizeof line, "| %s | %s | %s | %s | %s | %s | %s | %d | %.0f %% |", voice.c_str(),
                  condition.describe().c_str(), ms(latency(c.onset)).c_str(), ms(latency(c.octaveUp)).c_str(),
                  ms(latency(c.octaveDown)).c_str(), ms(latency(c.semitoneUp)).c_str(), ms(latency(c.loudOnset)).c_str(),
                  r.silentStepFrames, 100.0 * double(r.chordFramesSung) / double(std::max<std::size_t>(r.chordFrames, 1)));
    return line;
}

} // namespace corpus
