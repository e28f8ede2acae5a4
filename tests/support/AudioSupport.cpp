/*
 * Gives sound tests a running audio system and WAV files with known contents. Samples made by sine
 * or voice go to writeWav, which stores them in a scratch folder created on first use. A gtest
 * listener, registered before main starts, deletes that folder when the run ends.
 */
#include "support/AudioSupport.h"

#include <sndfile.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameManager.h"

audio::System* manualSoundSystem()
{
    // Initialises only while no sound system exists, so later calls share the first one.
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "tests");
    return GameManager::getSoundSystem();
}

namespace {

// One folder per test program run, made at the first file written. The programs end with
// _Exit, which runs no static destructors, so it goes when gtest says the run is over.
std::string& scratchFolderName()
{
    // A static inside a function is built on first use, whatever order the program's globals are
    // initialised in.
    static std::string folder;
    return folder;
}

std::string scratchFolder()
{
    std::string& folder = scratchFolderName();
    if (folder.empty()) {
        // mkdtemp replaces the six X's in place, so the name must be a writable array. If it
        // fails, `folder` stays empty: files go to /tmp, the next call tries again, and the
        // clean-up leaves /tmp alone.
        char name[] = "/tmp/tides-audio-XXXXXX";
        if (mkdtemp(name))
            folder = name;
    }
    return folder.empty() ? "/tmp" : folder;
}

struct RemoveScratchFolder : ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        // With an error code remove_all reports failure through it instead of throwing.
        std::error_code ignored;
        if (!scratchFolderName().empty())
            std::filesystem::remove_all(scratchFolderName(), ignored);
    }
};

// Initialising this constant is what registers the listener; gtest then owns and deletes it.
const bool removedAtEnd = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveScratchFolder);
    return true;
}();

// libsndfile would scale by 32767 on the way in and by 32768 on the way out; rounding here
// makes a sample of k / 32768 come back exactly.
std::vector<short> toShorts(const std::vector<float>& samples)
{
    std::vector<short> out(samples.size());
    // Full scale does not fit a short: 1.0 gives 32768 and is clamped to 32767, while -1.0 gives
    // exactly -32768.
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<short>(std::lround(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)));
    return out;
}

} // namespace

std::string writeWav(const std::string& name, const std::vector<float>& samples, int channels, int rate,
                     WavSamples stored)
{
    const std::string path = scratchFolder() + "/" + name;
    const std::string part = path + ".part";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (stored == WavSamples::Float ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(part.c_str(), SFM_WRITE, &info);
    if (file) {
        // A frame holds one sample per channel, so 6 samples in 2 channels are 3 frames.
        const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
        if (stored == WavSamples::Float)
            sf_writef_float(file, samples.data(), frames);
        else
            sf_writef_short(file, toShorts(samples).data(), frames);
        sf_close(file);
    }
    std::rename(part.c_str(), path.c_str());
    return path;
}

std::vector<float> sine(double hz, float amplitude, std::size_t frames, int rate)
{
    return voice(hz, {amplitude}, frames, rate);
}

std::vector<float> voice(double f0, const std::vector<float>& partials, std::size_t frames, int rate)
{
    std::vector<float> out(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        double sum = 0;
        // Partial k sounds at (k + 1) times f0: with f0 at 200 Hz, the first three are 200, 400
        // and 600 Hz.
        for (std::size_t k = 0; k < partials.size(); ++k)
            sum += partials[k] * std::sin(2 * M_PI * f0 * static_cast<double>(k + 1) * static_cast<double>(n) / rate);
        out[n] = static_cast<float>(sum);
    }
    return out;
}
