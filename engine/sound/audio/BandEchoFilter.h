#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

#include <fftw3.h>

#include "engine/sound/audio/VoiceConditioner.h"

namespace audio {

// A second echo filter, band by band, beside the adaptive filter of the whole way: where the
// game's sound comes back as it was played, that one leaves a pure held note some 45 dB down
// and a richer sound 25-35 dB, and through speakers whose clock drifts from the microphone's
// much less. Here each 50 Hz band of what was heard learns, in a few hops, how its echo
// follows the same band of the reference held back by the delay as it drifts, and takes it
// out, learning again in a few hops each time the delay moves a step. A band's echo is thus
// followed as closely as the reference's own, whatever the rest of the sound. Per band the
// quieter of the two filters' outputs over the last 100 ms goes on, once the game is known to
// be heard back at all: the whole-way filter keeps what this one cannot model (reflections off
// the 10 ms grid), and a voice, in both alike, is not chosen against.
//
// Works on hops of the conditioner's length in 20 ms windows overlapping by half, so the hop
// comes out one hop later. Runs on the thread that captures; it never allocates after
// construction.
class BandEchoFilter {
public:
    static constexpr std::size_t hop = VoiceConditioner::hop;
    // Hops of the reference each band's echo is made of (30 ms): the delay's last fraction of
    // a hop and the room's first reflections.
    static constexpr std::size_t taps = 3;

    BandEchoFilter();
    ~BandEchoFilter();
    BandEchoFilter(const BandEchoFilter&) = delete;
    BandEchoFilter& operator=(const BandEchoFilter&) = delete;

    // `played` is this hop's reference held back by the delay (full scale 1), `heard` what the
    // microphone heard, `filtered` what the whole-way filter left of it; `filtered` becomes
    // the hop before, cleaned. `heardBack`: the game's sound is known to reach the microphone.
    void cancel(const float* played, const int16_t* heard, int16_t* filtered, bool heardBack);
    // A new way from speakers to microphone: learn it afresh.
    void forget();

private:
    static constexpr std::size_t window = 2 * hop;
    static constexpr std::size_t bins = hop + 1;
    using Hop = std::array<float, hop>;

    void transform(Hop& last, const Hop& now, fftwf_plan plan);
    void cancelBands(bool heardBack);

    std::array<float, window> shape{};  // the square root of a Hann window
    Hop now{};
    Hop lastPlayed{}, lastHeard{}, lastFiltered{};
    Hop tail{};  // the window's second half, added to the next hop
    std::array<std::array<std::complex<float>, taps>, bins> weights{};
    std::array<std::array<std::complex<float>, taps>, bins> recent{};  // the held-back reference per band, newest first
    std::array<float, bins> ownPower{}, filteredPower{}, heardPower{};
    float* frame;
    fftwf_complex* playedBands;
    fftwf_complex* heardBands;
    fftwf_complex* filteredBands;  // then the cleaned ones
    fftwf_plan playedPlan, heardPlan, filteredPlan, backPlan;
};

} // namespace audio
