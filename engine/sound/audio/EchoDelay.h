#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <fftw3.h>

namespace audio {

// How late the game's own sound reaches the microphone: the lag at which what is heard best
// matches what was played (a cross-correlation weighted by phase only, which finds the lag of
// noise and music alike and is not fooled by the loudest notes). An adaptive filter learns an
// echo that arrives at once far better than one that arrives 200 ms late, so the canceller
// holds its reference back by this much. Works at 8 kHz, four times a second, from half a
// second of sound on, so that the lag is known about a second after the game starts to sound
// and the canceller has learnt it before anyone sings; it never allocates after construction.
class EchoDelay {
public:
    static constexpr std::size_t rateDivider = 6;
    // The longest lag looked for, in frames at 48 kHz (341 ms).
    static constexpr std::size_t longest = 16384;

    EchoDelay();
    ~EchoDelay();
    EchoDelay(const EchoDelay&) = delete;
    EchoDelay& operator=(const EchoDelay&) = delete;

    // A hop of what was heard and of the reference read with it, both at 48 kHz. True when
    // it first settles on a lag and whenever that lag changes; getLag() then says the new one.
    bool listen(const int16_t* heard, const float* played, std::size_t count);
    // Frames at 48 kHz by which the heard sound follows the reference; 0 until it is known.
    std::size_t getLag() const { return lag; }
    bool isKnown() const { return known; }
    // The lag as it drifts between the changes getLag() reports (two clocks never run quite
    // alike): each sure match once the lag is known, but for the wavering of a pure tone's;
    // getLag() when that changes. 0 until a lag is known.
    std::size_t getFollowed() const { return followed; }

private:
    static constexpr std::size_t window = 8192;               // 1 s at 8 kHz
    static constexpr std::size_t reach = longest / rateDivider;
    static constexpr std::size_t points = 16384;              // room for window + reach
    static constexpr std::size_t history = points;
    static constexpr std::size_t every = 2000;                // a quarter of a second at 8 kHz

    void add(float heardSample, float playedSample);
    void estimate();

    std::array<float, history> heardHistory{};
    std::array<float, history> playedHistory{};
    std::size_t written = 0;  // samples at 8 kHz, both histories alike
    std::size_t sinceLast = 0;
    float heardSum = 0, playedSum = 0;
    std::size_t summed = 0;
    float* heardWindow;
    float* playedWindow;
    fftwf_complex* heardSpectrum;
    fftwf_complex* playedSpectrum;
    float* correlation;
    fftwf_plan heardPlan, playedPlan, backPlan;
    std::size_t lag = 0;
    std::size_t followed = 0;
    long candidate = -1;  // a lag found once, waiting to be found again
    bool changed = false;
    bool known = false;
};

} // namespace audio
