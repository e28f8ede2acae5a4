#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"
#include "engine/graphics/Shape.h"

struct SDL_Surface;
class GameState;
namespace audio {
class System;
}

// Owns the window, the camera and the one main loop.
class GameManager {
public:
    static GameManager* getInstance();
    virtual std::string getClassName() const { return "GameManager"; }
    virtual ~GameManager() = default;

    void init(int x, int y, int width, int height, int bitsPerPixel, int frameRate,
              unsigned videoFlags, std::string caption);
    void run(GameState* first);
    void changeState(GameState* state);
    void stop() { running = 0; }
    // From now on SIGINT, SIGTERM and the window's close request end `run` after the frame
    // in progress, from any screen. Called by init.
    static void catchQuitRequests();
    // Whether a signal or the close button has asked the game to end: long work (decoding a
    // file) stops early rather than hold the quit up. Safe from any thread.
    static bool isQuitRequested();
    void moveCamera(float dx, float dy);
    void setCamera(float x, float y);
    void setZoom(float zx, float zy, Position& anchor);
    void zoomBy(float dzx, float dzy, Position anchor);
    float getZoomX() const { return zoomX; }
    float getZoomY() const { return zoomY; }
    Rectangle getViewRectangle() const;
    GameState* getCurrentState() const { return currentState; }
    // Deletes a screen that has been left once the frame in progress is over, so that a
    // screen may hand itself back while its own code is still running.
    void disposeOfState(GameState* state);
    // Run by the loop at the end of every frame.
    void deleteDisposedStates();
    bool isRunning() const { return running != 0; }

    static void setClearColor(Color color);
    static int getFrameRate() { return frameRate; }
    static audio::System* getSoundSystem() { return soundSystem; }

    // Milliseconds per frame, truncated: 33 at 30 frames per second.
    static uint32_t framePeriod(int framesPerSecond);
    // How long to sleep after a frame that took `elapsed` ms; a slow frame is not made up.
    static uint32_t frameDelay(uint32_t elapsed, uint32_t period);

    // Where the picture goes in a window of the given size: as large as fits, its shape kept,
    // in the middle (black bars fill the rest).
    struct Box {
        int x, y, width, height;
    };
    static Box pictureIn(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);
    // Whether a key press ends the game as the close button does: Alt+F4, which a window
    // manager never sees while a full-screen game holds the keyboard. Ctrl+Alt+F4 is not.
    static bool isQuitKey(int sym, unsigned modifiers);

    // Sets the view size without opening a window, for code that only needs the arithmetic.
    void setViewSize(float w, float h) { width = w; height = h; }

private:
    GameManager() = default;
    void reloadProjection();
    void openVideoMode(int w, int h, int bpp, unsigned flags);
    void clearFrame();
    void runFrame(uint32_t period);

    GameState* currentState = nullptr;
    int32_t running = 0;
    float cameraX = 0;
    float cameraY = 0;
    SDL_Surface* screen = nullptr;
    float width = 1024;
    float height = 768;
    int bitsPerPixel = 32;
    float zoomX = 1;
    float zoomY = 1;
    uint32_t videoFlags = 0;
    // Set when the window is larger than the picture, which then stands in its middle.
    bool letterboxed = false;
    std::vector<GameState*> disposed;

    static int frameRate;
    static audio::System* soundSystem;
};
