#include "engine/core/GameManager.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

#include "engine/core/Console.h"
#include "engine/core/GameState.h"
#include "engine/graphics/PictureBatch.h"
#include "engine/sound/audio/System.h"

namespace {

// Without a display SDL would fall back to its text-terminal driver, take over the console
// and run with no window; asking for X11 makes a missing display fail to initialise. A
// driver named by the player (or by the tests) is left alone.
void chooseVideoDriver()
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen)
        setenv("SDL_VIDEODRIVER", "x11", 1);
}

} // namespace

int GameManager::frameRate = 24;
audio::System* GameManager::soundSystem = nullptr;

namespace {

// Set by the window's close button and by SIGINT or SIGTERM; the loop ends after the frame.
volatile std::sig_atomic_t quitRequested = 0;

void onQuitSignal(int)
{
    quitRequested = 1;
}

// A close request never reaches the screens, which read only keys: whichever screen is on,
// it ends the game.
int takeCloseRequest(const SDL_Event* event)
{
    if (event->type != SDL_QUIT)
        return 1;
    quitRequested = 1;
    return 0;
}

// A signal the caller ignores (nohup, a background job's SIGINT) stays ignored. A second
// signal of the same kind takes its default action, for a game that no longer answers.
void catchQuitSignal(int signal)
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

} // namespace

GameManager* GameManager::getInstance()
{
    static GameManager* instance = new GameManager();
    return instance;
}

void GameManager::init(int x, int y, int w, int h, int bpp, int rate, unsigned flags, std::string caption)
{
    cameraX = static_cast<float>(x);
    cameraY = static_cast<float>(y);
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    bitsPerPixel = bpp;
    frameRate = rate;
    videoFlags = flags;
    zoomX = zoomY = 1.0f;
    // One heap for every thread: pictures decoded ahead on worker threads would otherwise land
    // in arenas of their own, whose freed pages stay with the process level after level.
    mallopt(M_ARENA_MAX, 1);

    chooseVideoDriver();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == -1) {
        Console::printFormat("Failed to initialize SDL. Error%s", SDL_GetError());
        std::exit(1);
    }
    // Ctrl+C, `kill` and the close button end the game at the end of a frame. The only file
    // the game writes is replaced atomically, so no moment of stopping can lose a player.
    catchQuitRequests();
    // Nothing reads the pointer, and its stream of moves would fill the event queue while a
    // screen reads no events, crowding out the keys pressed meanwhile.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    screen = SDL_SetVideoMode(w, h, bpp, flags | SDL_OPENGL);
    glViewport(-x, -y, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    SDL_WM_SetCaption(caption.c_str(), caption.c_str());

    audio::System::create(&soundSystem);
    soundSystem->init(200, audio::INIT_NORMAL, nullptr);
}

uint32_t GameManager::framePeriod(int framesPerSecond)
{
    return static_cast<uint32_t>((1.0 / framesPerSecond) * 1000.0);
}

uint32_t GameManager::frameDelay(uint32_t elapsed, uint32_t period)
{
    return elapsed < period ? period - elapsed : 0;
}

void GameManager::run(GameState* first)
{
    const uint32_t period = framePeriod(frameRate);
    changeState(first);
    running = 1;
    while (running && !quitRequested)
        runFrame(period);
    quitRequested = 0;
}

bool GameManager::isQuitRequested()
{
    return quitRequested != 0;
}

void GameManager::catchQuitRequests()
{
    catchQuitSignal(SIGINT);
    catchQuitSignal(SIGTERM);
    SDL_SetEventFilter(takeCloseRequest);
}

void GameManager::runFrame(uint32_t period)
{
    const uint32_t t0 = SDL_GetTicks();
    if (currentState)
        currentState->update();
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Read again: a state switched in during update draws in this same frame.
    if (currentState)
        currentState->draw();
    glFlush();
    SDL_GL_SwapBuffers();
    if (soundSystem)
        soundSystem->update();
    deleteDisposedStates();
    // Some screens read no events for seconds (a measurement, a slide); the window's close
    // request is taken here all the same. Keys stay queued for the screens.
    SDL_PumpEvents();
    const uint32_t delay = frameDelay(SDL_GetTicks() - t0, period);
    if (delay > 0)
        SDL_Delay(delay);
}

void GameManager::changeState(GameState* state)
{
    if (currentState)
        currentState->leave();
    currentState = state;
    if (currentState)
        currentState->enter();
}

void GameManager::disposeOfState(GameState* state)
{
    if (state && std::find(disposed.begin(), disposed.end(), state) == disposed.end())
        disposed.push_back(state);
}

// A disposed screen that has been made current again is kept.
void GameManager::deleteDisposedStates()
{
    bool freed = false;
    for (GameState* state : disposed) {
        if (state != currentState) {
            delete state;
            freed = true;
        }
    }
    disposed.clear();
    // A left level frees tens of megabytes (decoded sounds, pictures, the level's actors), but
    // the C library keeps freed pages for later, and after the first large frees it serves
    // even large blocks from its heap instead of mapping them: without handing the pages back
    // here, each level played would leave the process bigger. Costs a few ms, once a screen.
    if (freed)
        malloc_trim(0);
}

void GameManager::reloadProjection()
{
    // Quads waiting in a batch are drawn by the projection of the moment they go to OpenGL:
    // those added under the old view go first, or a camera moved in the middle of a frame's
    // drawing would carry them along (the display's digits off their plaque).
    PictureBatch::flush();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-cameraX, -cameraX + zoomX * width, -cameraY, -cameraY + zoomY * height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GameManager::moveCamera(float dx, float dy)
{
    cameraX -= dx;
    cameraY -= dy;
    reloadProjection();
}

void GameManager::setCamera(float x, float y)
{
    cameraX = x;
    cameraY = y;
    reloadProjection();
}

void GameManager::setZoom(float zx, float zy, Position& anchor)
{
    zoomX = zx;
    zoomY = zy;
    cameraY = anchor.y * (zy * height - height) / height;
    reloadProjection();
}

void GameManager::zoomBy(float dzx, float dzy, Position anchor)
{
    setZoom(zoomX + dzx, zoomY + dzy, anchor);
}

Rectangle GameManager::getViewRectangle() const
{
    return Rectangle(Position(-cameraX, -cameraY), zoomX * width, zoomY * height);
}

void GameManager::setClearColor(Color color)
{
    glClearColor(color.red, color.green, color.blue, color.alpha);
}
