#pragma once

#include <string>
#include <vector>

namespace audio {
class System;
}

// The game's one audio system, on the manual clock: the first call initialises GameManager
// (dummy video, no window) so that sounds find it where the game's code looks.
audio::System* manualSoundSystem();

// Writes float samples (interleaved when `channels` is 2) as a 16-bit WAV in a fresh folder
// of the test run and returns its path.
std::string writeWav(const std::string& name, const std::vector<float>& samples, int channels = 1,
                     int rate = 48000);

// `frames` frames of amplitude * sin at `hz`, at `rate`.
std::vector<float> sine(double hz, float amplitude, std::size_t frames, int rate = 48000);
// A sung-like note: a fundamental and overtones with the given amplitudes (first = f0).
std::vector<float> voice(double f0, const std::vector<float>& partials, std::size_t frames, int rate = 48000);
