#pragma once

#include <map>
#include <memory>
#include <string>

class BitmapPicture;

// The textures of the images that every pirate ship draws, made once for all the ships alive
// (a level of a hundred ships would otherwise upload a hundred copies of each). Each ship
// holds one of these while it lives: its pictures borrow the shared textures, and the last
// ship gone frees them.
class PirateTextures {
public:
    PirateTextures();
    ~PirateTextures();
    PirateTextures(const PirateTextures&) = delete;
    PirateTextures& operator=(const PirateTextures&) = delete;

    // Makes the picture draw the shared texture of its own image file, loaded on first use.
    void lend(BitmapPicture& picture) const;

private:
    static int holders;
    static std::map<std::string, std::unique_ptr<BitmapPicture>> textures;
};
