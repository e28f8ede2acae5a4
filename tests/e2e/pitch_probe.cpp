// The pitch of a sung WAV file, measured apart from the game's own ear: the median of plain
// YIN (4096 samples) over the middle half of its voiced part, printed as "hz H bin B" with B
// the spectrum bin it falls in (16384 points at 48000 Hz).
#include <aubio/aubio.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pitch_probe FILE.wav\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "pitch_probe: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    constexpr uint_t window = 4096, hop = 512;
    aubio_pitch_t* yin = new_aubio_pitch("yin", window, hop, static_cast<uint_t>(info.samplerate));
    aubio_pitch_set_unit(yin, "Hz");
    fvec_t* in = new_fvec(hop);
    fvec_t* out = new_fvec(1);
    std::vector<float> voiced;
    for (sf_count_t at = 0; at + hop <= info.frames; at += hop) {
        for (uint_t i = 0; i < hop; ++i)
            in->data[i] = frames[static_cast<std::size_t>((at + i) * info.channels)];
        aubio_pitch_do(yin, in, out);
        if (aubio_pitch_get_confidence(yin) > 0.8f && out->data[0] > 40)
            voiced.push_back(out->data[0]);
    }
    if (voiced.size() < 4) {
        std::fprintf(stderr, "pitch_probe: no steady pitch in %s\n", argv[1]);
        return 1;
    }
    std::vector<float> middle(voiced.begin() + long(voiced.size() / 4), voiced.end() - long(voiced.size() / 4));
    std::nth_element(middle.begin(), middle.begin() + long(middle.size() / 2), middle.end());
    const double hz = middle[middle.size() / 2];
    std::printf("hz %.2f bin %ld\n", hz, std::lround(hz * 16384 / 48000));
    return 0;
}
