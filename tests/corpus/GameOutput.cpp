#include "GameOutput.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "LevelRun.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/System.h"
#include "game/world/Level.h"
#include "support/AudioSupport.h"

namespace corpus {

std::vector<float> gameOutput(const std::string& level, double seconds)
{
    audio::Mixer& mixer = manualSoundSystem()->getMixer();
    // The same render in every run, whatever ran before it: the game's choices come from rand.
    std::srand(static_cast<unsigned>(std::hash<std::string>()(level)));
    // The manual clock mixes at unity; the speakers get the mix raised.
    mixer.setOutputGain(std::pow(10.0f, audio::System::outputGainDb / 20));
    std::vector<float> output;
    std::vector<float> frame(audio::Mixer::sampleRate / 30);
    Reader reader(20);
    Helm helm;
    LevelRun run("./res/lvl/" + level + ".tid", static_cast<int>(seconds * 1000), VoicePath::Microphone);
    run.play(
        [&](LevelRun&) {
            mixer.getPlayed().take(frame.data(), frame.size());
            output.insert(output.end(), frame.begin(), frame.end());
            Voice voice;
            if (reader.turnPage(voice))
                return voice;
            return helm.steer(Level::getInstance()->getWidth() - 100, Helm::bigWave);
        },
        [](const std::string&) {});
    mixer.setOutputGain(1);
    return output;
}

} // namespace corpus
