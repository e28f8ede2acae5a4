#include "support/AudioSupport.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/GameManager.h"

audio::System* manualSoundSystem()
{
    if (!GameManager::getSoundSystem())
        GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, 0, "tests");
    return GameManager::getSoundSystem();
}

namespace {

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/tides-audio-XXXXXX";
        return std::string(mkdtemp(name) ? name : "/tmp");
    }();
    return folder;
}

} // namespace

std::string writeWav(const std::string& name, const std::vector<float>& samples, int channels, int rate)
{
    const std::string path = scratchFolder() + "/" + name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file) {
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
        sf_close(file);
    }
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
        for (std::size_t k = 0; k < partials.size(); ++k)
            sum += partials[k] * std::sin(2 * M_PI * f0 * static_cast<double>(k + 1) * static_cast<double>(n) / rate);
        out[n] = static_cast<float>(sum);
    }
    return out;
}
