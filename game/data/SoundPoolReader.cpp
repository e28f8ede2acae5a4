#include "game/data/XmlLoader.h"

std::shared_ptr<SoundPoolSet> XmlLoader::readSoundPools(const Element&)
{
    return nullptr;
}
