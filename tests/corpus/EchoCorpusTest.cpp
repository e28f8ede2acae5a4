// The game hears itself: its own sound, played by a bot on every shipped level, fed back into
// the capture as from laptop speakers beside the microphone, 10 dB down, at delays a real
// machine may have. With nobody singing no frame may raise a wave; with a singer, the notes
// read as well as without the echo. The figures go to echo.md beside the rendered voices.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "CapturePath.h"
#include "GameOutput.h"
#include "VoiceCorpus.h"
#include "support/GlContext.h"

namespace {

const std::string folder = TIDES_CORPUS_DIR;
constexpr double renderSeconds = 12;
constexpr float echoDb = -10;
constexpr double warmUpSeconds = 10;
// How long the canceller may take to learn the way from speakers to microphone.
constexpr double learning = 2;
constexpr double delaysMs[] = {0, 100, 200};

class EchoCorpus : public GlContextTest {
protected:
    static void SetUpTestSuite()
    {
        setenv("LP_NUM_THREADS", "2", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    // Each level's sound, rendered once for the whole program.
    static const std::vector<float>& output(const std::string& level)
    {
        static std::map<std::string, std::vector<float>> rendered;
        auto found = rendered.find(level);
        if (found == rendered.end())
            found = rendered.emplace(level, corpus::gameOutput(level, renderSeconds)).first;
        return found->second;
    }

    static std::vector<std::string> levels()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("./res/lvl"))
            if (entry.path().extension() == ".tid")
                names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(EchoCorpus, NobodySingingRaisesNoWave)
{
    std::ofstream table(folder + "/echo.md");
    table << "| level | delay ms | frames above 0.1 without canceller | loudest | with canceller | loudest |\n"
             "|---|---|---|---|---|---|\n";
    for (const std::string& level : levels()) {
        const std::vector<float>& played = output(level);
        ASSERT_GT(played.size(), std::size_t(renderSeconds * 48000)) << level;
        const std::vector<float> nobody(played.size(), 0.0f);
        for (double delay : delaysMs) {
            const corpus::Echo heard{&played, delay, echoDb, false, learning};
            const corpus::Echo cancelled{&played, delay, echoDb, true, learning};
            const corpus::Result raw = corpus::read(nobody, corpus::Render{}, true, 0, &heard);
            const corpus::Result clean = corpus::read(nobody, corpus::Render{}, true, 0, &cancelled);
            // A build without its sounds plays silence, which no canceller can fail on.
            ASSERT_GT(raw.loudestFrame, 0.1) << level << ": the echo alone raises no wave; the game's sounds may be missing";
            char row[200];
            std::snprintf(row, sizeof row, "| %s | %.0f | %.1f %% | %.2f | %.1f %% | %.2f |", level.c_str(), delay,
                          100 * raw.framesAboveWave, raw.loudestFrame, 100 * clean.framesAboveWave, clean.loudestFrame);
            table << row << "\n";
            std::cout << row << "\n";
            EXPECT_LE(clean.loudestFrame, 0.1) << row;
        }
    }
}

TEST_F(EchoCorpus, ASingerReadsAsWellThroughTheEcho)
{
    std::ofstream table(folder + "/echo-accuracy.md");
    table << corpus::tableHeader() << "\n";
    const corpus::Condition ordinary{-26, corpus::Noise::None, 0};
    for (const corpus::Voice& voice : corpus::voices()) {
        const corpus::Render r = corpus::render(voice, folder);
        ASSERT_FALSE(r.samples.empty()) << voice.name;
        const std::vector<float> sung = corpus::hear(r, ordinary);
        const corpus::Result alone = corpus::read(sung, r, true);
        table << corpus::tableRow(voice.name, ordinary, alone) << "\n";
        std::cout << corpus::tableRow(voice.name, ordinary, alone) << "\n";
        // The level plays a while before the singer starts (its first pages), as in the game.
        const corpus::Render shifted = corpus::later(r, warmUpSeconds);
        const std::vector<float> late = corpus::hear(shifted, ordinary);
        for (const char* level : {"3-pirates", "8-concert"}) {
            const corpus::Echo echo{&output(level), 100, echoDb, true};
            const corpus::Result withEcho = corpus::read(late, shifted, true, 0, &echo);
            const std::string row = corpus::tableRow(voice.name + std::string(" + ") + level, ordinary, withEcho);
            table << row << "\n";
            std::cout << row << "\n";
            EXPECT_GE(withEcho.within50, alone.within50 - 0.02) << row;
        }
    }
}

} // namespace
