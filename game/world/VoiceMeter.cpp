#include "game/world/VoiceMeter.h"

#include <algorithm>
#include <cmath>

namespace {

// The rail spans the screen's width; its bottom stands on the sea.
constexpr float railLeft = 12;
constexpr float railWidth = 1000;
constexpr float railBottom = 20;
constexpr float railTop = railBottom + 36;
constexpr float columnHeight = 256;
constexpr float tallest = 320;
// About 73 Hz to 1170 Hz, a voice's range from bass to soprano: four octaves.
constexpr float lowestBin = 25;
constexpr float highestBin = 400;
constexpr float heardLoudness = 0.1f;
// How much of the way to a new reading the meter goes each frame: steady, yet quick.
constexpr float pitchFollow = 0.4f;
constexpr float loudnessFollow = 0.5f;

BitmapPicture picture(const char* path, float depth)
{
    GraphicProperties properties;
    properties.setDepth(depth);
    return BitmapPicture(path, properties, nullptr, 0);
}

} // namespace

VoiceMeter::VoiceMeter()
    : rail(picture("./res/img/meter/rail.png", 0.1f)), column(picture("./res/img/meter/column.png", 0)),
      note(picture("./res/img/meter/note.png", 0.2f)), graphic({&column, &rail, &note}, GraphicProperties(), nullptr)
{
    graphic.getProperties().setDepth(0.5f);
    rail.getProperties().setPosition(railLeft, railBottom);
    column.getProperties().setReference(14, 0);
    note.getProperties().setReference(40, 40);
    setGraphic(&graphic);
    setPosition(Position(0, 0));
    place();
}

void VoiceMeter::loadTextures()
{
    for (BitmapPicture* p : {&rail, &column, &note})
        p->loadTexture();
}

void VoiceMeter::unloadTextures()
{
    for (BitmapPicture* p : {&rail, &column, &note})
        p->unloadTexture();
}

void VoiceMeter::show(GameState* screen)
{
    shownLoudness = 0;
    heard = false;
    place();
    if (!isActive())
        setActive(true, screen);
}

void VoiceMeter::hide(GameState* screen)
{
    if (isActive())
        setActive(false, screen);
}

void VoiceMeter::hear(int bin, float magnitude)
{
    heard = magnitude > heardLoudness;
    // A quiet microphone's peak is noise: the bubble stays where the voice last was.
    if (heard)
        shownPitch += (pitchShare(bin) - shownPitch) * pitchFollow;
    shownLoudness += (loudnessShare(magnitude) - shownLoudness) * loudnessFollow;
    place();
}

float VoiceMeter::pitchShare(int bin)
{
    if (bin <= lowestBin)
        return 0;
    return std::min(1.0f, std::log(bin / lowestBin) / std::log(highestBin / lowestBin));
}

float VoiceMeter::loudnessShare(float magnitude)
{
    // 0.01 (-40 dB) at the rail, 0.1 halfway, 1 (a full-scale sine) at the top.
    if (magnitude <= 0.01f)
        return 0;
    return std::min(1.0f, std::log10(magnitude / 0.01f) / 2);
}

void VoiceMeter::place()
{
    const float x = railLeft + 40 + shownPitch * (railWidth - 80);
    const float height = shownLoudness * tallest;
    column.getProperties().setPosition(x, railTop - 12);
    column.getProperties().setScale(1, (height + 12) / columnHeight);
    note.getProperties().setPosition(x, railTop + height);
    const float alpha = heard ? 1.0f : 0.45f;
    column.getProperties().setAlpha(alpha);
    note.getProperties().setAlpha(alpha);
}
