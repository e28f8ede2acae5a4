#pragma once

#include <cstddef>
#include <vector>

#include <fftw3.h>

namespace audio {

// What a window of the voice really holds at a pitch. Two notes at once (a second singer, a
// harmony from the room) repeat together after the period of a note below both, which pitch
// trackers report though nobody sings it (220 and 330 Hz repeat after 1/110 s); the notes
// sung are then the window's spectral peaks.
class SoundingNotes {
public:
    SoundingNotes(std::size_t windowSize, float rate);
    ~SoundingNotes();
    SoundingNotes(const SoundingNotes&) = delete;
    SoundingNotes& operator=(const SoundingNotes&) = delete;

    // How much of the window sounds at `hz`: a sine's amplitude there over the window's RMS
    // amplitude, 1 for a pure sine, near 0 where nothing sounds.
    float share(const float* window, float hz) const;
    // The lowest strong peak of the window's spectrum between `lowest` and `highest` Hz, 0 if
    // none.
    float lowestStrongPeak(const float* window, float lowest, float highest);

private:
    std::size_t size;
    float rate;
    std::vector<float> taper;
    float* padded;
    fftwf_complex* spectrum;
    fftwf_plan plan;
    std::vector<float> magnitudes;
};

} // namespace audio
