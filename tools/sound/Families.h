#pragma once
// One entry per family of sounds; each writes its files below the sound folder.
#include <string>

namespace snd {

void makeSea(const std::string& root);
void makePirates(const std::string& root);
void makeInterface(const std::string& root);
void makeGodVoice(const std::string& root);
void makeEssencePools(const std::string& root);
void makeAmbience(const std::string& root);

}  // namespace snd
