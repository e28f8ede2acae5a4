#include "engine/sound/audio/Sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace audio {

namespace {

// Files with more channels are folded to mono: the game has no use for surround.
std::vector<float> foldToMono(const std::vector<float>& in, int channels)
{
    std::vector<float> out(in.size() / static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += in[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        out[f] = sum / static_cast<float>(channels);
    }
    return out;
}

// Reads in chunks rather than trusting the header's frame count, which a broken file can inflate.
std::vector<float> readAll(SNDFILE* file, int channels)
{
    std::vector<float> samples;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(channels));
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, chunk.data(), 4096)) > 0)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * channels);
    return samples;
}

} // namespace

Sound::Sound(std::vector<float> samples, int channels, int frequency, bool loop)
    : samples(std::move(samples)), channels(channels), frequency(frequency), loop(loop),
      frames(this->samples.size() / static_cast<std::size_t>(channels))
{
    this->samples.resize((frames + 1) * static_cast<std::size_t>(channels));
    updateGuard();
}

void Sound::updateGuard()
{
    const std::size_t from = loop ? 0 : frames - 1;
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c)
        samples[frames * static_cast<std::size_t>(channels) + c] = samples[from * static_cast<std::size_t>(channels) + c];
}

void Sound::setFrame(std::size_t frame, float value)
{
    float* f = samples.data() + frame * static_cast<std::size_t>(channels);
    std::fill(f, f + channels, value);
    if (frame == (loop ? 0 : frames - 1))
        updateGuard();
}

void Sound::copyFrames(long long first, std::size_t count, int channel, float* out) const
{
    const long long length = static_cast<long long>(frames);
    long long frame = loop ? ((first % length) + length) % length : first;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        if (frame < 0 || frame >= length) {
            const std::size_t silent = frame < 0 ? std::min<std::size_t>(left, static_cast<std::size_t>(-frame)) : left;
            std::fill(out + done, out + done + silent, 0.0f);
            done += silent;
            frame += static_cast<long long>(silent);
            continue;
        }
        const std::size_t run = std::min<std::size_t>(left, static_cast<std::size_t>(length - frame));
        for (std::size_t i = 0; i < run; ++i)
            out[done + i] = at(static_cast<std::size_t>(frame) + i, channel);
        done += run;
        frame += static_cast<long long>(run);
        if (loop && frame == length)
            frame = 0;
    }
}

std::unique_ptr<Sound> Sound::fromFile(const std::string& path, bool loop)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        std::printf("Sound: cannot open \"%s\" (%s); it will play nothing.\n", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    std::vector<float> samples = readAll(file, info.channels);
    sf_close(file);
    if (samples.empty() || info.samplerate <= 0) {
        std::printf("Sound: \"%s\" holds no audio; it will play nothing.\n", path.c_str());
        return nullptr;
    }
    int channels = info.channels;
    if (channels > 2) {
        samples = foldToMono(samples, channels);
        channels = 1;
    }
    return std::make_unique<Sound>(std::move(samples), channels, info.samplerate, loop);
}

std::unique_ptr<Sound> Sound::forUser(const SoundInfo& info, bool loop)
{
    const bool usable = info.format == FORMAT_PCM16 && (info.channels == 1 || info.channels == 2) &&
                        info.frequency > 0 && info.length >= 2u * static_cast<unsigned>(info.channels);
    if (!usable) {
        std::printf("Sound: a user sound needs 16-bit PCM, 1 or 2 channels, a rate and a length.\n");
        return nullptr;
    }
    const std::size_t frames = info.length / (2u * static_cast<unsigned>(info.channels));
    return std::make_unique<Sound>(std::vector<float>(frames * static_cast<std::size_t>(info.channels)),
                                   info.channels, info.frequency, loop);
}

Result Sound::getLength(unsigned* length, TimeUnit) const
{
    if (!length)
        return ERR_INVALID_PARAM;
    *length = static_cast<unsigned>(static_cast<double>(frames) * 1000.0 / frequency);
    return OK;
}

} // namespace audio
