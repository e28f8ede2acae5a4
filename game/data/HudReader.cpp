#include "game/data/XmlLoader.h"

std::shared_ptr<HudLayout> XmlLoader::readHud(const Element&)
{
    return nullptr;
}
