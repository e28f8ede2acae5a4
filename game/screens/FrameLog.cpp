/*
 * Formats the state of the level, the play screen and the voice input into a line-buffered text
 * file. One log is shared through get(), and others can be opened on paths of their own. frame()
 * writes to the file without testing it, so isOn() must hold before it is called, while line()
 * tests for itself. Each frame ends in notePage(), which adds a line only when the text box has
 * changed.
 */
#include "game/screens/FrameLog.h"

#include <SDL/SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/Console.h"
#include "game/screens/PlayScreen.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "game/world/TextGameObject.h"
#include "game/world/Timer.h"
#include "game/world/Wave.h"

namespace {

constexpr float screenWidth = 1024;
constexpr float screenHeight = 768;

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

FrameLog& FrameLog::get()
{
    // Built on the first call, so the variable is read once and later changes to it have no
    // effect.
    static FrameLog log(std::getenv("TIDES_FRAME_LOG"));
    return log;
}

FrameLog::FrameLog(const char* path)
{
    if (!path || !*path)
        return;
    file = std::fopen(path, "w");
    if (!file) {
        Console::print(std::string("The frame log ") + path + " cannot be written: " + std::strerror(errno));
        return;
    }
    // Whoever follows the file sees each frame as soon as it is drawn.
    std::setvbuf(file, nullptr, _IOLBF, 0);
}

FrameLog::~FrameLog()
{
    if (file)
        std::fclose(file);
}

void FrameLog::line(const std::string& text)
{
    if (file)
        std::fprintf(file, "%s\n", text.c_str());
}

void FrameLog::frame(const PlayScreen& screen, bool forced, const VoicePoint& voice, const Rectangle& view)
{
    Position corner;
    float width = 0, height = 0;
    view.getBounds(corner, width, height);
    // Maps level coordinates to the window: with the view's corner at x 500 and a width of 2048, x
    // 1524 gives (1524 - 500) * 1024 / 2048 = 512. The view's width and height must not be zero.
    const auto onScreenX = [&](float x) { return (x - corner.x) * screenWidth / width; };
    const auto onScreenY = [&](float y) { return (y - corner.y) * screenHeight / height; };
    Level* level = Level::getInstance();
    const Position boat = *level->getHeroBoat()->getPosition();
    Wave* wave = screen.getCurrentWave();
    char crest[48] = "-";
    if (wave)
        std::snprintf(crest, sizeof crest, "%.1f,%.1f", wave->getPosition().x, wave->getPosition().y);
    const Timer* timer = level->getTimer();
    // No newline yet: the optional target and arrow fields and the goal's text still join this
    // line. voice.x is mapped to the window, but voice.y goes out as it is.
    std::fprintf(file,
                 "frame tick=%u mono=%.3f forced=%d input=%d bin=%d loud=%.4f aim=%.1f aimh=%.1f wave=%s "
                 "boat=%.1f,%.1f boatscreen=%.1f,%.1f view=%.1f,%.1f,%.1f,%.1f timer=%d running=%d score=%d",
                 SDL_GetTicks(), monotonicMs(), forced ? 1 : 0, screen.isVoiceInputOn() ? 1 : 0, voice.bin,
                 voice.loudness, onScreenX(voice.x), voice.y,
                 crest,
                 boat.x, boat.y, onScreenX(boat.x), onScreenY(boat.y), corner.x, corner.y, width, height,
                 timer->getValue(), timer->isRunning() ? 1 : 0, level->getScore()->getValue());
    const GoalDisplay& goal = screen.getGoalDisplay();
    const GoalTracker& tracker = goal.getTracker();
    Position target;
    if (tracker.getTarget(target))
        std::fprintf(file, " target=%.1f,%.1f", target.x, target.y);
    if (goal.isArrowShown())
        std::fprintf(file, " arrow=%.1f,%.1f,%.0f", goal.getArrowPosition().x, goal.getArrowPosition().y,
                     goal.getArrowAngle());
    std::fprintf(file, " goal=%s\n", tracker.getText().c_str());
    notePage();
}

void FrameLog::notePage()
{
    const TextGameObject* box = Level::getInstance()->getTextGameObject();
    // A hidden box counts as empty text, so closing it differs from the last page and writes
    // "page" alone.
    const std::string now = box->isShown() ? box->getText() : std::string();
    if (now == page)
        return;
    page = now;
    line(page.empty() ? "page" : "page " + page);
}
