#include "game/screens/PausePage.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "engine/graphics/PictureBatch.h"
#include "engine/sound/Sound.h"

namespace {

// The small scroll, 512 × 256, in the middle of the 1024 × 768 view; the first line's place
// on it, with the second 60 below, the cursor to their left.
const Position firstLine(385, 378);
const Position scrollCorner(256, 256);

} // namespace

PausePage::PausePage()
    : menu(60, -40, 45), scroll("./res/img/small_scroll.png", GraphicProperties(), nullptr, 0),
      scrollGraphic({}, GraphicProperties(), nullptr)
{
    scroll.getProperties().setReference(firstLine.x - scrollCorner.x, firstLine.y - scrollCorner.y);
    scrollGraphic.addPicture(&scroll);
    menu.setGraphic(&scrollGraphic);
    menu.setPosition(firstLine);
}

PausePage::~PausePage()
{
    close();
}

void PausePage::addLine(const std::string& text, std::function<void()> action)
{
    lines.push_back(Line{text, std::move(action)});
}

void PausePage::addPauseLines(std::function<void()> leave)
{
    addLine("Reprendre", [this] { close(); });
    addLine("Quitter le niveau", [this, leave] {
        // The keys the screen left queued were meant for it, not for the screen to come.
        setAside.clear();
        close();
        leave();
    });
}

void PausePage::choose(void* page, void* line, void*)
{
    static_cast<PausePage*>(page)->chosen = static_cast<Line*>(line);
}

// Built anew at each opening, so that the page always opens on its first line.
void PausePage::buildMenu()
{
    menu.clear();
    for (Line& line : lines)
        menu.addItem(MenuItem(line.text, 40, false, choose, this, &line));
    menu.newCursor();
}

void PausePage::open()
{
    if (shown)
        return;
    shown = true;
    chosen = nullptr;
    GameClock::pause();
    Sound::holdAll();
    scroll.loadTexture();
    buildMenu();
}

void PausePage::close()
{
    if (!shown)
        return;
    shown = false;
    scroll.unloadTexture();
    frozen.unloadTexture();
    Sound::resumeHeld();
    GameClock::resume();
    for (SDL_Event& event : setAside)
        SDL_PushEvent(&event);
    setAside.clear();
}

bool PausePage::isEscape(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
}

bool PausePage::openOnEscape()
{
    SDL_PumpEvents();
    SDL_Event queued[128];
    const int count = SDL_PeepEvents(queued, 128, SDL_PEEKEVENT, SDL_ALLEVENTS);
    for (int i = 0; i < count; ++i) {
        if (!isEscape(queued[i]))
            continue;
        // Taken out up to the press; the rest stays queued, in order, for the page.
        setAside.assign(queued, queued + i);
        SDL_Event taken[128];
        SDL_PeepEvents(taken, i + 1, SDL_GETEVENT, SDL_ALLEVENTS);
        open();
        return true;
    }
    return false;
}

void PausePage::update()
{
    SDL_Event event;
    while (shown && SDL_PollEvent(&event)) {
        if (event.type != SDL_KEYDOWN)
            continue;
        // A choice on its way is not taken back: it would fire at the next opening.
        if (isEscape(event) && !menu.isActionPending())
            close();
        else
            menu.press(event.key.keysym.sym);
    }
    if (Line* line = chosen) {
        chosen = nullptr;
        line->action();
    }
}

// A veil over the still picture: the page is what moves.
void PausePage::dim(float width, float height)
{
    PictureBatch::flush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.05f, 0.1f, 0.2f, 0.3f);
    glRectf(0, 0, width, height);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
}

void PausePage::draw()
{
    if (!shown)
        return;
    if (frozen.getTexture() == 0)
        frozen.capture();
    // In the view's own pixels, whatever the camera and the zoom of the screen underneath.
    GameManager* manager = GameManager::getInstance();
    Position corner;
    float width = 0, height = 0;
    manager->getViewRectangle().getBounds(corner, width, height);
    width /= manager->getZoomX();
    height /= manager->getZoomY();
    PictureBatch::flush();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    {
        PictureBatch batch;
        if (frozen.getWidth() > 0 && frozen.getHeight() > 0) {
            frozen.getProperties().setScale(width / frozen.getWidth(), height / frozen.getHeight());
            frozen.draw();
        }
        dim(width, height);
        menu.update(GameClock::now());
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
