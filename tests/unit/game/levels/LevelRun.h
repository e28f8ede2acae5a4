#pragma once

// Plays a level file on the real play screen, frame by frame as the game runs at 30 frames
// per second, with a singer that decides each frame what to sing and which key to press.
// The voice reaches the game either as the play screen's forced readings (a voice of exactly
// the pitch and loudness asked for) or through the microphone: a sung harmonic voice recorded
// into the audio system on its manual clock, heard and measured as a player's voice is.
// The program keeps SDL's clock, so minutes of play pass in seconds.

#include <SDL/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/graphics/GraphicProperties.h"

class Essence;
class PlayScreen;
class TidalTrigger;

namespace audio {
class System;
class VoiceConditioner;
}

constexpr uint32_t framePeriod = 33;

// What the singer does in one frame.
struct Voice {
    bool singing = false;
    float xRatio = 0;  // where, across the view (the pitch)
    float yRatio = 0;  // how loud, as a share of the level height
    bool key = false;  // press a key; it is released the next frame
};

// What the game shows that a singer reads.
namespace sight {

Position boatPosition();
// A page that waits for a key: a shown text trigger with a page after it, once at rest.
bool pageWaitsForKey();
std::vector<Essence*> floatingEssences(int type = 0);
Essence* nearest(const std::vector<Essence*>& essences, float x);
// A still obstacle between the boat and where it is going, near enough to need a lift.
bool stillObstacleAhead(float bx, float target);
// The same, floating islets included when `floating`: a good singer lifts the boat over them.
bool obstacleAhead(float bx, float target, bool floating);
// The middle of the armed goal zone nearest the boat, kept 40 units inside it; false if none
// is armed. Sound zones are no goals.
bool nearestGoal(float bx, float& x);
// The first trigger of `type` that is watching, or null.
const TidalTrigger* watching(const char* type);
float property(const TidalTrigger& t, const char* name, float fallback);
// Sings into the middle of the area a watching wave detector waits for; false if none waits.
bool singForDetector(Voice& voice);
// The view's left edge and width.
void view(float& left, float& width);

} // namespace sight

// Reads each page for a while, as a player would, then presses a key.
class Reader {
public:
    explicit Reader(int readingFrames = 60) : readingFrames(readingFrames) {}
    bool turnPage(Voice& voice);

private:
    int readingFrames;
    int waited = 0;
};

// Takes the boat along the sea by singing a wave on its far side and surfing it along;
// goes quiet when the boat is there, and before the wave changes sides.
class Helm {
public:
    static constexpr float usualWave = 110;
    // Over a sandbank the boat rides high on a big wave kept close behind it.
    static constexpr float bigWave = 200;
    static constexpr float closeBehind = 0.4f;

    Voice steer(float targetX, float waveHeight = usualWave, float behind = 0.8f);
    void reset()
    {
        currentSide = 0;
        quietFrames = 0;
    }

private:
    static constexpr float arrival = 40;
    static constexpr int releaseFrames = 18;
    int currentSide = 0;
    int quietFrames = 0;
};

// What the level's script waits for comes before any steering: its page, read and turned, or
// a song into the area a wave detector watches (the helm then starts afresh). False when it
// waits for neither.
bool answerScript(Reader& reader, Helm& helm, Voice& voice);

class LevelRun;
using Singer = std::function<Voice(LevelRun&)>;

// How the voice reaches the game.
enum class VoicePath { Forced, Microphone };

// Plays one level file with a singer until the play screen hands back to the menu.
class LevelRun {
public:
    // The calibration of the player: an octave and a half, from 131 Hz to 381 Hz, as an
    // untrained voice sings it (a semitone is then 40 to 70 pixels across the view). A sung
    // voice's loudness is its share of the level height, up to the calibrated loudest; a
    // loudest of 1 makes a forced reading exactly a voice of that loudness.
    static constexpr int lowest = 45;
    static constexpr int highest = 130;

    // The end of a level takes a few seconds more: the scroll drops and stays a while.
    LevelRun(const std::string& file, int timeLimitMs, VoicePath path = VoicePath::Forced, float loudest = 1.0f);
    ~LevelRun();

    // True when the level's script ended it before the time allowed ran out, with time left
    // on its countdown, and the screen went back to the menu.
    bool play(const Singer& singer, const std::function<void(const std::string&)>& snapshot);

    int getFrame() const { return frame; }
    // Milliseconds from the start of play to the level's end (or to the time allowed).
    int getPlayedMs() const { return static_cast<int>((ended ? endFrame : frame) * framePeriod); }
    // The countdown's milliseconds left at the end; -1 for a level without one.
    int getTimeLeftMs() const { return timeLeft; }
    // The level's countdown, 0 for none.
    int getTimerMs() const { return timerMs; }
    int getScore() const { return score; }
    // The picture of the level in mid-play is taken at the next frame.
    void markMidPlay()
    {
        if (midFrame < 0)
            midFrame = frame + 1;
    }

private:
    void noteTheEnd();
    void runFrame(const Voice& voice, bool fullSize);
    void sing(const Voice& voice);
    void trace(const Voice& voice) const;

    struct Menu : GameState {
        void update() override {}
    } menu;
    static constexpr int startFrame = 45;
    static constexpr int endingMs = 8000;
    std::string file;
    int frames;
    VoicePath path;
    float loudest;
    audio::System* sound = nullptr;
    // What the capture does to a voice before the record buffer.
    std::unique_ptr<audio::VoiceConditioner> conditioner;
    PlayScreen* screen = nullptr;
    int frame = 0;
    int endFrame = 0;
    int midFrame = -1;
    bool ended = false;
    bool won = false;
    bool left = false;
    int score = 0;
    int timeLeft = -1;
    int timerMs = 0;
    // The sung voice, continuous from frame to frame.
    double phase = 0;
    float amplitude = 0;
};
