#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>

#include "VoiceCorpus.h"

namespace {

const std::string folder = TIDES_CORPUS_DIR;

corpus::Render renderOrFail(const corpus::Voice& voice)
{
    corpus::Render r = corpus::render(voice, folder);
    EXPECT_FALSE(r.samples.empty()) << voice.name << ": no render (are fluidsynth and fluid-soundfont-gm installed?)";
    return r;
}

std::string describe(const std::vector<int>& midis)
{
    std::string text;
    for (int midi : midis)
        text += (text.empty() ? "" : " ") + std::to_string(midi);
    return text;
}

} // namespace

// Every voice at both microphone levels, clean and in noise: the accuracy targets on each,
// the latency targets over the whole corpus at each level, and the tables of figures, kept
// beside the rendered voices.
TEST(VoiceCorpus, RecordedVoicesReadTheirNotesQuickly)
{
    std::ofstream table(folder + "/accuracy.md"), latencies(folder + "/latency.md");
    table << corpus::tableHeader() << "\n";
    latencies << corpus::latencyHeader() << "\n";
    std::map<float, corpus::Result> clean;  // every voice's changes at one level, without noise
    std::map<float, corpus::Result> reference;  // the same, read by the reference tracker
    for (const corpus::Voice& voice : corpus::voices()) {
        const corpus::Render r = renderOrFail(voice);
        if (r.samples.empty())
            continue;
        for (const corpus::Condition& c : corpus::conditions()) {
            const std::vector<float> heard = corpus::hear(r, c);
            const corpus::Result result = corpus::read(heard, r, true);
            const std::string row = corpus::tableRow(voice.name, c, result);
            table << row << "\n";
            latencies << corpus::latencyRow(voice.name, c, result) << "\n";
            std::cout << row << "\n";
            SCOPED_TRACE(row);
            EXPECT_GT(result.steadyFrames, 400u);
            if (c.noise == corpus::Noise::None) {
                EXPECT_GE(result.within50, 0.97);
                EXPECT_LE(result.octaveErrors, 0.01);
                EXPECT_EQ(result.silentStepFrames, 0) << "a legato step holds the note before";
                corpus::Result& all = clean[c.peakDb];
                all.changes.add(result.changes);
                all.chordFrames += result.chordFrames;
                all.chordFramesSung += result.chordFramesSung;
                const corpus::Result byReference = corpus::readByReference(heard, r);
                corpus::Result& referenceAll = reference[c.peakDb];
                referenceAll.changes.add(byReference.changes);
                referenceAll.chordFrames += byReference.chordFrames;
                referenceAll.chordFramesSung += byReference.chordFramesSung;
                latencies << corpus::latencyRow(std::string(voice.name) + " (reference)", c, byReference) << "\n";
            } else if (c.snrDb <= 10) {
                EXPECT_GE(result.within50, 0.90);
            }
            if (c.noise == corpus::Noise::None && c.peakDb <= -26) {
                EXPECT_GT(result.quietestNoteLoudness, 0.1) << "every note raises a wave";
            }
        }
    }
    for (const auto& [peakDb, all] : reference)
        latencies << corpus::latencyRow("every voice (reference)", {peakDb, corpus::Noise::None, 0}, all) << "\n";
    for (const auto& [peakDb, all] : clean) {
        const corpus::Condition c{peakDb, corpus::Noise::None, 0};
        const std::string row = corpus::latencyRow("every voice", c, all);
        latencies << row << "\n";
        std::cout << row << "\n";
        SCOPED_TRACE(row);
        const corpus::Changes& changes = all.changes;
        for (const std::vector<double>* ms : {&changes.onset, &changes.octaveUp, &changes.octaveDown, &changes.semitoneUp}) {
            EXPECT_LE(corpus::latency(*ms).medianMs, 100);
            EXPECT_LE(corpus::latency(*ms).p90Ms, 150);
        }
        if (peakDb <= -26) {
            EXPECT_LE(corpus::latency(changes.loudOnset).medianMs, 150);
        }
        EXPECT_GE(double(all.chordFramesSung), 0.9 * double(all.chordFrames)) << "two notes at once read one of them";
    }
}

TEST(VoiceCorpus, ALouderVoiceReadsLouder)
{
    for (const corpus::Voice& voice : corpus::voices()) {
        const corpus::Render r = renderOrFail(voice);
        if (r.samples.empty())
            continue;
        double last = 0;
        for (float peak : {-32.0f, -26.0f, -20.0f, -14.0f}) {
            const corpus::Condition c{peak, corpus::Noise::None, 0};
            const double loudness = corpus::read(corpus::hear(r, c), r, true).meanLoudness;
            EXPECT_GT(loudness, last + 0.05) << voice.name << " at " << c.describe();
            last = loudness;
        }
    }
}

// The tutorial stores a held note where eleven readings agree, counting from the first loud
// frame, so two stray readings at the wrong moment are enough to store an overtone. A choir's
// low notes fade their fundamental for a tenth of a second some 0.3 s in; at every phase of the
// game's frames against the voice, each note sung after a silence at an ordinary level is
// stored within half an octave.
TEST(VoiceCorpus, TheTutorialStoresEveryChoirNoteAtAnyFramePhase)
{
    const corpus::Render r = renderOrFail(corpus::voices().front());
    if (r.samples.empty())
        return;
    const corpus::Condition ordinary{-26.0f, corpus::Noise::None, 0};
    constexpr std::size_t frame = 1600, phases = 6;
    for (std::size_t k = 0; k < phases; ++k) {
        const std::size_t shift = k * frame / phases;
        const corpus::Render later = corpus::later(r, double(shift) / 48000);
        EXPECT_EQ(describe(corpus::read(corpus::hear(later, ordinary), later, true).miscalibrated), "")
            << "notes (MIDI) stored wrong with the voice " << shift << " samples later";
    }
}
