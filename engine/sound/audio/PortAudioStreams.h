#pragma once

#include <portaudio.h>

namespace audio {

// The streams the game plays and records through, opened (not started) on the default devices
// at the mixer's rate: stereo float out, mono 16-bit in (from `device` when one is given). They
// say why they fail as PortAudio's error; startPortAudio must have succeeded first. The output
// holds `latency` seconds, or when 0 what the game starts with (see PortAudioDevice.cpp).
PaError openOutputStream(PaStream** stream, PaStreamCallback* callback, void* userData, double latency = 0);
PaError openInputStream(PaStream** stream, PaStreamCallback* callback, void* userData,
                        PaDeviceIndex device = paNoDevice);

} // namespace audio
