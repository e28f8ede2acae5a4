/*
 * Keeps one loaded picture per image path for all holders alive and drops them when the holder
 * count returns to zero.
 */
#include "game/world/PirateTextures.h"

#include "engine/graphics/Picture.h"

int PirateTextures::holders = 0;
std::map<std::string, std::unique_ptr<BitmapPicture>> PirateTextures::textures;

PirateTextures::PirateTextures()
{
    ++holders;
}

PirateTextures::~PirateTextures()
{
    if (--holders == 0)
        textures.clear();
}

void PirateTextures::lend(BitmapPicture& picture) const
{
    // Looking up a new path adds an empty entry, which the reference then fills in place.
    std::unique_ptr<BitmapPicture>& shared = textures[picture.getPath()];
    if (!shared) {
        shared = std::make_unique<BitmapPicture>(picture.getPath(), GraphicProperties(), nullptr, 0);
        shared->loadTexture();
    }
    picture.borrowTexture(*shared);
}
