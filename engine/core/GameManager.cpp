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
    const bool quit = event->type == SDL_QUIT ||
                      (event->type == SDL_KEYDOWN && GameManager::isQuitKey(event->key.keysym.sym, event->key.keysym.mod));
    if (!quit)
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
    openVideoMode(w, h, bpp, flags | SDL_OPENGL);
    const Box box = screen ? pictureIn(screen->w, screen->h, w, h) : Box{0, 0, w, h};
    letterboxed = screen && (box.width != screen->w || box.height != screen->h);
    glViewport(box.x - x, box.y - y, box.width, box.height);
    glScissor(box.x, box.y, box.width, box.height);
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

// Full screen takes the desktop's own size, so the monitor keeps its mode (SDL would switch
// it to the nearest mode of the picture's size); the picture is then drawn in its middle.
void GameManager::openVideoMode(int w, int h, int bpp, unsigned flags)
{
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    if ((flags & SDL_FULLSCREEN) && desktop && desktop->current_w >= w && desktop->current_h >= h)
        screen = SDL_SetVideoMode(desktop->current_w, desktop->current_h, bpp, flags);
    if (!screen)
        screen = SDL_SetVideoMode(w, h, bpp, flags);
    if (!screen) {
        Console::printFormat("Could not open a %dx%d window: %s", w, h, SDL_GetError());
        return;
    }
    Console::printFormat("Video: %s %dx%d.", (flags & SDL_FULLSCREEN) ? "full screen at" : "a window of", screen->w,
                         screen->h);
}

GameManager::Box GameManager::pictureIn(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {0, 0, pictureWidth, pictureHeight};
    // The width the whole height allows, unless the window is narrower than that.
    const long long tallWidth = static_cast<long long>(windowHeight) * pictureWidth / pictureHeight;
    Box box{};
    if (tallWidth <= windowWidth) {
        box.width = static_cast<int>(tallWidth);
        box.height = windowHeight;
    } else {
        box.width = windowWidth;
        box.height = static_cast<int>(static_cast<long long>(windowWidth) * pictureHeight / pictureWidth);
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

bool GameManager::isQuitKey(int sym, unsigned modifiers)
{
    // Ctrl+Alt+F4 is the system's, to change consoles.
    return sym == SDLK_F4 && (modifiers & KMOD_ALT) && !(modifiers & KMOD_CTRL);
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
    clearFrame();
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

// The bars around a letterboxed picture stay black whatever colour the screens clear to.
void GameManager::clearFrame()
{
    if (!letterboxed) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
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
