#pragma once
// One entry per family of pictures; each writes its files below the image folder.
#include <string>

namespace art {

void drawEssences(const std::string& imageRoot);
void drawMouth(const std::string& imageRoot);
void drawEar(const std::string& imageRoot);
void drawGod(const std::string& imageRoot);
void drawPirates(const std::string& imageRoot);
void drawPirateCrew(const std::string& imageRoot);
void drawScrolls(const std::string& imageRoot, const std::string& fontRoot);
void drawScenery(const std::string& imageRoot);
void drawBackdrops(const std::string& imageRoot);
void drawHud(const std::string& imageRoot);
void drawMeter(const std::string& imageRoot);
// The desktop icon at every size, written as singing-tides-SIZE.png.
void drawIcons(const std::string& iconRoot);

}  // namespace art
