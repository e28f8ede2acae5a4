/*
 * Builds a SoundPoolSet from a "soundPools" element: tuning numbers from its attributes, then one
 * filled pool per "soundPool" child, filed by name.
 */
#include <memory>

#include "engine/sound/PitchedSound.h"
#include "game/data/SoundPoolSet.h"
#include "game/data/XmlLoader.h"

std::shared_ptr<SoundPoolSet> XmlLoader::readSoundPools(const Element& e)
{
    auto set = std::make_shared<SoundPoolSet>();
    // A missing attribute reads as 0 here, as in the two below.
    set->pitchRange = real(e, "pitchRange");
    set->crossfadingSpeed = integer(e, "crossfadingSpeed");
    set->maxDist = real(e, "maxDist");
    forEachChild(e, [&](const Element& poolElement, const std::string& name) {
        if (name != "soundPool")
            return;
        SoundPool pool;
        forEachChild(poolElement, [&](const Element& sound, const std::string& soundName) {
            if (soundName == "sound")
                pool.addSound(new PitchedSound(text(sound, "resource"), false));
        });
        // A pool without a name goes under the empty key; one without sounds is still added.
        set->pools[text(poolElement, "name")].push_back(std::move(pool));
    });
    return set;
}
