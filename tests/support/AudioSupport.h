#pragma once

#include <string>
#include <vector>

namespace audio {
class System;
}

// The game's one audio system, on the manual clock: the first call initialises GameManager
// (dummy video, no window) so that sounds find it where the game's code looks.
audio::System* manualSoundSystem();

// How writeWav stores the samples: 16-bit (each rounded to the nearest 1/32768), or as floats.
enum class WavSamples { Pcm16, Float };

// Writes float samples (interleaved when `channels` is 2) as a WAV in the test run's own
// folder (removed when the test program ends) and returns its path. A file written again under
// the same name is a new file (written beside, then renamed over the old one).
std::string writeWav(const std::string& name, const std::vector<float>& samples, int channels = 1,
                     int rate = 48000, WavSamples stored = WavSamples::Pcm16);

// `frames` frames of amplitude * sin at `hz`, at `rate`.
std::vector<float> sine(double hz, float amplitude, std::size_t frames, int rate = 48000);
// A sung-like note: a fundamental and overtones with the given amplitudes (first = f0).
std::vector<float> voice(double f0, const std::vector<float>& partials, std::size_t frames, int rate = 48000);
