#pragma once

#include <cstdio>
#include <string>

#include "engine/graphics/Shape.h"
#include "game/voice/VoiceReading.h"

class PlayScreen;

// A line per frame of what the player sees and what the play screen knows of itself, for a
// program outside the game that plays it or measures it: written to the file named by
// TIDES_FRAME_LOG, flushed line by line so that it can be followed as it grows. Without the
// variable it is off and costs a frame one test of a pointer.
//
// Frame lines are "frame" then key=value fields; positions on screen are in the window's
// logical pixels (1024 x 768) from its bottom-left corner, as the HUD places things; "mono"
// is CLOCK_MONOTONIC in milliseconds, the clock other programs on the machine can read too.
// The goal's text ends the line; texts are the game's own, in Latin-1. Other lines: "level FILE" when a level starts, "end MESSAGE"
// when it ends, "page TEXT" when the text box shows a page (or "page" alone when it closes).
class FrameLog {
public:
    // The process's one log, opened the first time it is asked for.
    static FrameLog& get();

    // A log of its own into `path`; off when path is null or empty, or cannot be written.
    explicit FrameLog(const char* path);
    ~FrameLog();

    bool isOn() const { return file != nullptr; }
    void frame(const PlayScreen& screen, bool forced, const VoicePoint& voice, const Rectangle& view);
    void line(const std::string& text);

    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

private:
    void notePage();

    std::FILE* file = nullptr;
    std::string page;
};
