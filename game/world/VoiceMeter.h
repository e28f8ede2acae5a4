#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"

class GameState;

// What the microphone hears, shown while the tutorial listens: a rail across the screen on
// which a bubble slides to the heard pitch (low notes on the left, high on the right),
// raised on a column as tall as the voice is loud. Pale while the voice is too quiet to be
// measured, bright once it counts.
class VoiceMeter : public GameObject {
public:
    VoiceMeter();
    void loadTextures();
    void unloadTextures();
    // Starts or ends a showing on the screen, from the bottom of the rail.
    void show(GameState* screen);
    void hide(GameState* screen);
    // One reading of the microphone: the peak's spectrum bin and its magnitude.
    void hear(int bin, float magnitude);

    // Where a bin stands along the rail: 0 for the lowest voices, 1 for the highest, on a
    // scale of octaves.
    static float pitchShare(int bin);
    // How far a magnitude raises the bubble, 0 to 1, on a scale of decibels: the faint 0.1
    // that a measurement needs stands halfway.
    static float loudnessShare(float magnitude);

    float getShownPitch() const { return shownPitch; }
    float getShownLoudness() const { return shownLoudness; }

private:
    void place();

    BitmapPicture rail;
    BitmapPicture column;
    BitmapPicture note;
    Graphic graphic;
    float shownPitch = 0.5f;
    float shownLoudness = 0;
    bool heard = false;
};
