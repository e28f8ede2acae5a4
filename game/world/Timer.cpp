/*
 * Works out the time left from the start tick on each running update instead of subtracting frame
 * times, so uneven frames add no drift. The label takes its text and colour, the last seconds are
 * sounded, and a dirty label is rendered before the base class draws it.
 */
#include "game/world/Timer.h"

#include <algorithm>

#include "engine/core/GameClock.h"
#include "engine/graphics/Graphic.h"
#include "engine/sound/PitchedSound.h"
#include "game/world/Score.h"

namespace {

const Color red(1, 0, 0, 1);
const Color white(1, 1, 1, 1);
// Whole seconds 5 down to 0 lie below this limit: five ticks, then the last sound.
constexpr int lastSeconds = 6;

std::string labelText(int value, int duration)
{
    return duration < 0 ? "~" : Timer::format(value);
}

} // namespace

Timer::Timer(int start)
    : value(start), duration(start), label(makeDigitsLabel(labelText(start, start), white)),
      countSound(std::make_unique<PitchedSound>("./res/snd/count.wav", false)),
      lastSound(std::make_unique<PitchedSound>("./res/snd/last.wav", false)),
      ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    ownGraphic->addPicture(&label);
    setGraphic(ownGraphic.get());
    setPosition(Position(0, 0));
}

Timer::~Timer() = default;

std::string Timer::format(int ms)
{
    const int minutes = ms / 60000;
    const int seconds = (ms % 60000) / 1000;
    return (minutes < 10 ? " " : "") + std::to_string(minutes) + ":" +
           (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void Timer::setDuration(int ms)
{
    value = duration = ms;
}

void Timer::start()
{
    startTicks = GameClock::now();
    running = true;
}

void Timer::update(uint32_t ticks)
{
    if (running && duration >= 0) {
        const int oldValue = value;
        // A frame that read its ticks just before the start would count above the
        // duration; the countdown stays within [0, duration].
        const int64_t left = int64_t(duration) + int64_t(startTicks) - int64_t(ticks);
        // With a duration of 60000 started at tick 1000, tick 3500 leaves 57500, shown as " 0:57".
        value = static_cast<int>(std::clamp<int64_t>(left, 0, duration));
        const std::string text = format(value);
        if (text != label.getText())
            label.setText(text);
        if (color.differs(label.getTextColor()))
            label.setTextColor(color);
        // Runs after the label took its colour, so a new colour shows from the next update on.
        updateColorAndSounds(oldValue);
    }
    if (label.isDirty()) {
        label.unloadTexture();
        label.render();
    }
    TidalGameObject::update(ticks);
}

void Timer::updateColorAndSounds(int oldValue)
{
    const int s = value / 1000;
    if (s >= lastSeconds)
        return;
    // From 6000 to 5990 the second goes from 6 to 5: red and a tick; at 5490 it turns white. Once
    // at 0 the second no longer changes, so the last sound is not repeated.
    if (s != oldValue / 1000) {
        color = red;
        (s == 0 ? lastSound : countSound)->play();
    } else if (value - 1000 * s < 500 && color.equals(red)) {
        color = white;
    }
}
