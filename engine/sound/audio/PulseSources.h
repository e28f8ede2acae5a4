#pragma once

#include <optional>
#include <string>
#include <vector>

namespace audio {

// One recording source of the desktop's sound server (PulseAudio, or PipeWire speaking its
// protocol): `name` is the server's own key for it, `description` the words the desktop shows.
struct PulseSource {
    std::string name;
    std::string description;
};

// The sources a player may sing into: every one but the monitors of outputs (which hear the
// game itself), and the server's default source whatever it is. Nothing when no server
// answers: the machine plays through ALSA alone.
std::optional<std::vector<PulseSource>> listPulseSources();

// The source a player's words name: its description or its name, else the only one whose
// description holds them (any case). Null when none, or more than one, fits.
const PulseSource* findPulseSource(const std::vector<PulseSource>& sources, const std::string& words);

} // namespace audio
