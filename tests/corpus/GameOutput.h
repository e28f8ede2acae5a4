#pragma once

#include <string>
#include <vector>

namespace corpus {

// What a level plays while someone plays it, rendered through the real mixer: mono at 48 kHz,
// as the speakers get it (the output gain and the limiter included), `seconds` and a little
// more of `level` (a file under res/lvl) played by a bot that reads the pages and surfs big
// waves toward the far end, so that waves, splashes and essences sound. Needs an OpenGL
// context (GlContextTest).
std::vector<float> gameOutput(const std::string& level, double seconds);

} // namespace corpus
