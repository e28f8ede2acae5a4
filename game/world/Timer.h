#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/GraphicProperties.h"
#include "engine/graphics/TextPicture.h"
#include "game/world/TidalGameObject.h"

class Graphic;
class PitchedSound;

// The level's countdown: minutes and seconds, red and ticking in its last five seconds.
// A negative duration means the level has none, shown as "~".
class Timer : public TidalGameObject {
public:
    explicit Timer(int start);
    ~Timer() override;
    void update(uint32_t ticks) override;

    void setDuration(int ms);
    // Starts, or restarts, the countdown from the duration.
    void start();
    int getValue() const { return value; }
    int getDuration() const { return duration; }
    bool isRunning() const { return running; }
    uint32_t getStartTicks() const { return startTicks; }
    const Color& getColor() const { return color; }
    TextPicture& getLabel() { return label; }
    PitchedSound* getCountSound() const { return countSound.get(); }
    PitchedSound* getLastSound() const { return lastSound.get(); }

    // " 1:05", "10:00", " 0:00".
    static std::string format(int ms);

private:
    // The tick of each of the last seconds and the red that turns white halfway through.
    void updateColorAndSounds(int oldValue);

    int value;
    int duration;
    Color color{1, 1, 1, 1};
    TextPicture label;
    std::unique_ptr<PitchedSound> countSound;
    std::unique_ptr<PitchedSound> lastSound;
    uint32_t startTicks = 0;
    bool running = false;
    std::unique_ptr<Graphic> ownGraphic;
};
