#include "engine/sound/audio/Pcm.h"

#include <sndfile.h>

#include "engine/core/RegularFile.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Console.h"
#include "engine/core/DecodedBudget.h"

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

sf_count_t readFrames(SNDFILE* file, float* out, sf_count_t frames)
{
    return sf_readf_float(file, out, frames);
}

sf_count_t readFrames(SNDFILE* file, int16_t* out, sf_count_t frames)
{
    return sf_readf_short(file, out, frames);
}

// How a reading ended.
enum class Reading { Whole, TooLong, OverBudget };

// Reads in chunks rather than trusting the header's frame count, which a broken file can
// inflate or shrink, or leave unknown; past `most` samples nothing is kept, and `ended` says
// whether the file ran past the game's length or only past what the budget has room for.
template <class Sample>
std::vector<Sample> readAll(SNDFILE* file, int channels, long long expected, long long most, Reading& ended)
{
    std::vector<Sample> samples;
    // A stated length is made room for at once: growing by doubling would hold up to three
    // times the sound for a moment.
    if (expected > 0 && expected <= most)
        samples.reserve(static_cast<std::size_t>(expected + channels));  // and the guard frame
    std::vector<Sample> chunk(4096 * static_cast<std::size_t>(channels));
    sf_count_t got = 0;
    ended = Reading::Whole;
    while ((got = readFrames(file, chunk.data(), 4096)) > 0) {
        if (static_cast<long long>(samples.size()) + got * channels > most) {
            ended = most < Pcm::maxSamples ? Reading::OverBudget : Reading::TooLong;
            return {};
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * channels);
    }
    return samples;
}

// A header that states its length (an unknown one reads as the largest count) longer than
// the game plays.
bool tooLong(const SF_INFO& info)
{
    return info.frames != SF_COUNT_MAX && info.frames > Pcm::maxSamples / std::max(1, info.channels);
}

// 16-bit samples hold these files without loss; the decoder's floats for them are s / 32768.
bool fitsInShorts(const SF_INFO& info)
{
    const int depth = info.format & SF_FORMAT_SUBMASK;
    return info.channels <= 2 && (depth == SF_FORMAT_PCM_16 || depth == SF_FORMAT_PCM_S8 || depth == SF_FORMAT_PCM_U8);
}

// The samples the decoded budget still has room for, as the file would keep them.
long long roomFor(std::size_t sampleBytes)
{
    const std::size_t held = DecodedBudget::held();
    const std::size_t room = held < DecodedBudget::total ? DecodedBudget::total - held : 0;
    return std::min<long long>(Pcm::maxSamples, static_cast<long long>(room / sampleBytes));
}

template <class Sample>
std::vector<Sample> readWithin(SNDFILE* file, const SF_INFO& info, Reading& ended)
{
    const long long stated = info.frames == SF_COUNT_MAX ? 0 : info.frames * info.channels;
    return readAll<Sample>(file, info.channels, stated, roomFor(sizeof(Sample)), ended);
}

std::unique_ptr<Pcm> decode(SNDFILE* file, const SF_INFO& info, bool loop, Reading& ended)
{
    if (fitsInShorts(info)) {
        std::vector<int16_t> samples = readWithin<int16_t>(file, info, ended);
        return samples.empty() ? nullptr : std::make_unique<Pcm>(std::move(samples), info.channels, info.samplerate, loop);
    }
    std::vector<float> samples = readWithin<float>(file, info, ended);
    if (samples.empty())
        return nullptr;
    if (info.channels > 2)
        return std::make_unique<Pcm>(foldToMono(samples, info.channels), 1, info.samplerate, loop);
    return std::make_unique<Pcm>(std::move(samples), info.channels, info.samplerate, loop);
}

void sayTooLong(const std::string& path)
{
    Console::printFormat("Sound: \"%s\" is longer than the game plays (%lld samples at most, five minutes "
                         "of stereo at 48 kHz); it will play nothing.", path.c_str(), Pcm::maxSamples);
}

} // namespace

Pcm::Pcm(std::vector<float> samples, int channels, int frequency, bool loop)
    : floatSamples(std::move(samples)), channels(channels), frequency(frequency), loop(loop),
      frames(floatSamples.size() / static_cast<std::size_t>(channels))
{
    addGuard(floatSamples);
}

Pcm::Pcm(std::vector<int16_t> samples, int channels, int frequency, bool loop)
    : shortSamples(std::move(samples)), channels(channels), frequency(frequency), loop(loop),
      frames(shortSamples.size() / static_cast<std::size_t>(channels))
{
    addGuard(shortSamples);
}

// Reading grows the vector by doubling; what is left over is given back, as it stays for the
// sound's whole life.
template <class Sample>
void Pcm::addGuard(std::vector<Sample>& samples)
{
    samples.resize((frames + 1) * static_cast<std::size_t>(channels));
    samples.shrink_to_fit();
    updateGuard(samples);
}

template <class Sample>
void Pcm::updateGuard(std::vector<Sample>& samples)
{
    const std::size_t from = loop ? 0 : frames - 1;
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c)
        samples[frames * static_cast<std::size_t>(channels) + c] = samples[from * static_cast<std::size_t>(channels) + c];
}

void Pcm::setFrame(std::size_t frame, int16_t value)
{
    if (shortSamples.empty())
        fill(floatSamples, frame, toFloat(value));
    else
        fill(shortSamples, frame, value);
}

template <class Sample>
void Pcm::fill(std::vector<Sample>& samples, std::size_t frame, Sample value)
{
    std::fill_n(samples.begin() + static_cast<long>(frame * static_cast<std::size_t>(channels)), channels, value);
    if (frame == (loop ? 0 : frames - 1))
        updateGuard(samples);
}

void Pcm::copyFrames(long long first, std::size_t count, int channel, float* out) const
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

std::unique_ptr<Pcm> Pcm::fromFile(const std::string& path, bool loop)
{
    if (RegularFile::kindOf(path) == RegularFile::Other) {
        Console::printFormat("Sound: \"%s\" is %s, not a regular file; it will play nothing.", path.c_str(),
                             RegularFile::whatIs(path).c_str());
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        Console::printFormat("Sound: cannot open \"%s\" (%s); it will play nothing.", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    if (tooLong(info)) {
        sayTooLong(path);
        sf_close(file);
        return nullptr;
    }
    // A length the header states is checked against the budget before anything is decoded.
    const std::size_t stated = info.frames == SF_COUNT_MAX ? 0 : static_cast<std::size_t>(info.frames * info.channels) *
                                                                    (fitsInShorts(info) ? sizeof(int16_t) : sizeof(float));
    if (!DecodedBudget::fits(stated, path)) {
        sf_close(file);
        return nullptr;
    }
    Reading ended = Reading::Whole;
    std::unique_ptr<Pcm> pcm = info.samplerate > 0 && info.channels > 0 ? decode(file, info, loop, ended) : nullptr;
    sf_close(file);
    if (pcm && !pcm->holdInBudget(path))
        return nullptr;
    if (ended == Reading::TooLong)
        sayTooLong(path);
    else if (ended == Reading::OverBudget)
        Console::print(DecodedBudget::refusal(DecodedBudget::total - std::min(DecodedBudget::total, DecodedBudget::held()) + 1, path));
    else if (!pcm)
        Console::printFormat("Sound: \"%s\" holds no audio; it will play nothing.", path.c_str());
    return pcm;
}

bool Pcm::holdInBudget(const std::string& path)
{
    return held.take(getBytes(), path);
}

} // namespace audio
