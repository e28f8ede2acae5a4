/*
 * Runs one level from loading its file to the return to the menu. Each frame turns the voice, or
 * the ratios of a forced frame, into a point and a loudness that drive the waves; then the camera
 * is fitted to boat and wave, contacts are tested and keys are read. The Level singleton is shared
 * by all these steps: enter fills it and leave destroys it. Ending a level switches the voice off
 * and lets a scroll drop, after which the screen hands over to the level's return screen. While
 * the pause page is open, none of the frame logic runs.
 */
#include "game/screens/PlayScreen.h"

#include <SDL/SDL.h>

#include <algorithm>

#include "engine/core/Console.h"
#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "engine/motion/Collision.h"
#include "engine/sound/PitchedSound.h"
#include "game/data/HudLayout.h"
#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"
#include "game/voice/VoiceReading.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Mouth.h"
#include "game/world/PirateBoat.h"
#include "game/world/Score.h"
#include "game/world/Sea.h"
#include "game/world/TextGameObject.h"
#include "game/world/Timer.h"

namespace {

const Color scrollInk(0.105f, 0.274f, 0.482f, 1);
// On the end scroll of a level whose file could not be read.
const char* const unreadableLevelText = "Ce niveau n'a pas pu \xeatre lu.";

} // namespace

// Without a profile the range is 0 to 0 and the loudest value 1. loudThreshold and reading are
// computed from other members, so those must be declared before them in the class: members are
// initialized in declaration order, not in the order of this list.
PlayScreen::PlayScreen(const std::string& file, const UserProfile* profile)
    : lowest(profile ? profile->lowest : 0), highest(profile ? profile->highest : 0),
      loudest(profile ? profile->loudest : 1), loudThreshold(loudest - 0.30103f),
      reading(lowest, highest, loudest), levelFile(file),
      seaSound(std::make_unique<PitchedSound>("./res/snd/sea/sea.wav", true)),
      scrollPicture("./res/img/small_scroll.png", GraphicProperties(), nullptr, 0),
      endText("./res/fonts/BUDHAND2.TTF", " ", 30, TextPicture::Solid, scrollInk, 0, 0, Color()),
      endScrollGraphic({&scrollPicture, &endText}, GraphicProperties(), nullptr),
      microphonePicture("./res/img/micro.png", GraphicProperties(), nullptr, 0),
      microphoneGraphic({}, GraphicProperties(), nullptr)
{
    pausePage.addPauseLines([this] { backToMenu(); });
}

PlayScreen::~PlayScreen() = default;

void PlayScreen::enter()
{
    SDL_ShowCursor(0);
    GameManager::setClearColor(Color(0.5f, 0.7f, 0.85f, 1.0f));
    microphoneGraphic.addPicture(&microphonePicture);
    microphoneIcon.setGraphic(&microphoneGraphic);
    microphoneIcon.setPosition(Position(448, 490));
    microphoneGraphic.getProperties().setScale(0.5f, 0.5f);
    microphoneGraphic.getProperties().setDepth(1.0f);
    hudLayer.addChild(&microphoneIcon);
    pressedKey = tappedKey = -1;
    // -1 means that no zoom-out is being held; zoomBack() counts up from 0.
    zoomHoldTime = -1;

    Level* level = Level::getInstance();
    Essence::init(level->getHeroBoat());
    // Set before the file is loaded, as is the boat for the essences, so both are in place while
    // the level's objects are made.
    level->setPlayScreen(this);
    XmlLoader::load(levelFile);
    // The data-file reader stays silent about a broken file; the player chose this one.
    const bool readable = level->wasRead();
    if (!readable)
        Console::print("The level " + levelFile + " could not be read: back to the menu.");
    // layOutHud() dereferences the layout, so it has to be loaded first.
    hudLayout = HudLayout::load();
    level->loadPictures();
    layOutHud();

    level->getSea()->getGraphic()->getProperties().setDepth(seaDepth);
    level->getSea()->setActive(true, this);
    // In front of the pirate ships and their clouds too.
    level->getHeroBoat()->getGraphic()->getProperties().setDepth(boatDepth);
    level->getHeroBoat()->setActive(true, this);
    level->getBackground()->getGraphic()->getProperties().setDepth(-1.0f);
    level->getBackground()->setActive(true, this);
    for (TidalGameObject* actor : level->getActors())
        actor->setActive(true, this);

    ended = false;
    // Comes before the possible endLevel() below, which moves the scroll and loads its picture.
    buildEndScroll();
    microphone.recordStart(100);
    // Started before the check below because endLevel() stops it; the other way round, the sea
    // would sound on behind the message.
    seaSound->play();
    // An empty level could never end, and there is no way out of a level but its end.
    if (readable)
        level->fireAutoTriggers();
    else
        endLevel(unreadableLevelText);
}

void PlayScreen::layOutHud()
{
    Level* level = Level::getInstance();
    hudLayer.setGraphic(&hudLayout->graphic);
    hudLayout->graphic.getProperties().setDepth(1.0f);
    level->getTimer()->setPosition(hudLayout->timerPosition);
    hudLayer.addChild(level->getTimer());
    level->getScore()->setPosition(hudLayout->scorePosition);
    hudLayer.addChild(level->getScore());
    hudLayer.setActive(true, this);
    level->getTextGameObject()->setPosition(hudLayout->textPosition);
    hudLayer.addChild(level->getTextGameObject());
    hudLayer.addChild(level->getEssenceCombo());
    hudLayer.addChild(&goalDisplay);
}

void PlayScreen::buildEndScroll()
{
    endScroll.setGraphic(&endScrollGraphic);
    endScroll.setPosition(Position(512, 384));
    // Half of the 512 × 256 picture, so the scroll's position is its centre.
    scrollPicture.getProperties().setReference(256, 128);
    hudLayer.addChild(&endScroll);
}

void PlayScreen::leave()
{
    // First, so that the clock and the held sounds run again for the next screen even when the
    // level is left while paused.
    pausePage.close();
    SDL_ShowCursor(1);
    microphone.recordStop();
    microphone.stop();
    Level::destroy();
    // Here rather than in the destructor: a left screen is freed only after the next screen
    // has entered, and the menu has set the essences up again by then.
    Essence::shutdown();
    left = true;
}

void PlayScreen::update()
{
    if (pausePage.isOpen())
        pausePage.update();
    else
        frameUpdate(false, 0, 0);
}

void PlayScreen::draw()
{
    // The first draw after the page opens still shows the level, which gives the page a picture to
    // capture.
    if (!pausePage.isFrozen())
        GameState::draw();
    pausePage.draw();
}

void PlayScreen::setVoiceInput(bool on)
{
    // The icon is the sign for a voice that is switched off: its texture is loaded only then.
    // While off, unforced frames pass a loudness of 0 to the waves.
    voiceInputOn = on;
    if (on)
        microphonePicture.unloadTexture();
    else
        microphonePicture.loadTexture();
}

void PlayScreen::frameUpdate(bool forced, float xRatio, float yRatio)
{
    // Taken once, before the zoom: aiming and zooming work on the view of the last frame, while
    // the later camera steps ask for it again because the zoom changes it.
    const Rectangle view = GameManager::getInstance()->getViewRectangle();
    Position at;
    float amp = 0;
    aim(forced, xRatio, yRatio, view, at, amp);
    waves.update(*Level::getInstance()->getSea(), at, amp, GameManager::getFrameRate());
    zoomCamera(view);
    keepCameraInLevel();
    followBoat();
    Mouth* mouth = Level::getInstance()->getHeroBoat()->getMouth();
    // With loudest at 1 the threshold is about 0.7, so 0.8 gives level 2, 0.5 gives level 1 and
    // 0.05 gives 0.
    if (mouth)
        mouth->setVoiceLevel(amp > loudThreshold ? 2 : (amp > 0.1f ? 1 : 0));
    registerContacts();
    adjustSeaVolume();
    readKeys(forced);
    if (ended)
        dropEndScroll();
}

void PlayScreen::aim(bool forced, float xRatio, float yRatio, const Rectangle& view, Position& at, float& amp)
{
    Position left;
    float width = 0, height = 0;
    view.getBounds(left, width, height);
    const float levelHeight = Level::getInstance()->getHeight();
    if (forced) {
        // The ratios run across the view horizontally but over the whole level vertically. A view
        // starting at 200 and 1024 wide, with xRatio 0.5, gives x = 712; in a level 768 high,
        // yRatio 0.25 gives y = 192 and a quarter of the loudest value.
        at.set(left.x + width * xRatio, levelHeight * yRatio);
        amp = loudest * yRatio;
        waves.setQuietTime(0);
    } else if (voiceInputOn) {
        const VoicePoint point = reading.read(microphone, left.x, width, levelHeight);
        at.set(point.x, point.y);
        amp = point.loudness;
    }
}

void PlayScreen::zoomCamera(const Rectangle& view)
{
    Position left;
    float width = 0, height = 0;
    view.getBounds(left, width, height);
    GameManager* manager = GameManager::getInstance();
    Level* level = Level::getInstance();
    const float seaLevel = level->getSea()->getSeaLevel();
    // Boat and wave may rise to three quarters of the view before it zooms out.
    const float limit = 0.75f * height;
    Position anchor(left.x + 0.5f * width, seaLevel);
    Wave* wave = waves.getCurrentWave();
    const float boatY = level->getHeroBoat()->getPosition()->y;
    const float boatTop = boatY + 60;
    const float waveTop = wave ? 2 * seaLevel + wave->getPosition().y : 0;
    // 0 stands for no zoom-out needed in this frame.
    float zoom = 0;
    if ((wave && waveTop > limit) || boatTop > limit) {
        const float highest = wave ? std::max(boatTop, waveTop) : boatTop;
        // Dividing the limit by the current zoom gives the limit at zoom 1, so the result is an
        // absolute zoom and does not build up over frames. For a view 768 high that limit is 576,
        // and a boat top at 620 gives 620 / 576 + 0.01, about 1.09. The 0.01 leaves a small
        // margin.
        zoom = highest / (limit / manager->getZoomY()) + 0.01f;
    }
    // The larger demand wins, so that meeting one rule does not break the other.
    zoom = std::max(zoom, zoomUnderTextBox(left.y, seaLevel, boatY + HeroBoat::figureHeight));
    if (zoom > 0) {
        manager->setZoom(zoom, zoom, anchor);
        // Each new demand restarts the hold, so the view does not creep back while boat or wave is
        // still high.
        zoomHoldTime = 0;
    }
    zoomBack(seaLevel);
}

// The text box covers the top of the screen while it shows, and the rule above lets the boat
// rise into it: then the zoom that puts the boat's top at the box's lower edge, or 0. The
// zoom keeps the sea level's place on screen, so that place counts.
float PlayScreen::zoomUnderTextBox(float viewBottom, float seaLevel, float boatTop) const
{
    const TextGameObject* box = Level::getInstance()->getTextGameObject();
    if (!box->isShown() || !box->getPosition())
        return 0;
    const float boxBottom = box->getPosition()->y;
    const float zoom = GameManager::getInstance()->getZoomY();
    // The boat's top is turned into screen pixels before it is compared with the box. Written as a
    // negation, the first test also turns away a NaN, and it keeps 0 out of the last division.
    if (!(boxBottom > 0) || (boatTop - viewBottom) / zoom <= boxBottom)
        return 0;
    // Heights above the sea shrink by the zoom while the sea stays put. With the sea at 300, the
    // box's edge at 600 and the boat's top at 660, this is 360 / 300 + 0.01 = 1.21.
    if (boxBottom > seaLevel)
        return (boatTop - seaLevel) / (boxBottom - seaLevel) + 0.01f;
    // With the edge at or below the sea level the formula above would divide by zero or a negative
    // number, so heights are measured from 0 instead.
    return boatTop / boxBottom + 0.01f;
}

// Holds a zoom-out for 1.5 s, then creeps back to 1: faster at first, slower near the end.
void PlayScreen::zoomBack(float seaLevel)
{
    GameManager* manager = GameManager::getInstance();
    if (zoomHoldTime >= 0) {
        // Milliseconds per frame: at 50 frames a second it adds 20, and the hold ends on the 76th
        // frame, at 1520.
        zoomHoldTime += 1000 / GameManager::getFrameRate();
        if (zoomHoldTime > 1500) {
            zoomHoldTime = -1;
            zoomInSpeed = 0;
            // Half of the way back: from a zoom of 1.4 this is 0.2, so the speed grows down to 1.2
            // and shrinks from there.
            zoomInHalfway = (manager->getZoomY() - 1) * 0.5f;
        }
        return;
    }
    if (manager->getZoomY() <= 1)
        return;
    Position anchor(Level::getInstance()->getHeroBoat()->getPosition()->x, seaLevel);
    if (manager->getZoomY() >= zoomInHalfway + 1)
        zoomInSpeed += 0.002f;
    else if (zoomInSpeed - 0.002f > 0)
        zoomInSpeed -= 0.002f;
    // The last step lands on exactly 1 instead of passing it.
    if (manager->getZoomY() - zoomInSpeed <= 1)
        manager->setZoom(1, 1, anchor);
    else
        manager->zoomBy(-zoomInSpeed, -zoomInSpeed, anchor);
}

void PlayScreen::keepCameraInLevel()
{
    GameManager* manager = GameManager::getInstance();
    // Asked for again because the zoom may have moved the view's edges.
    Position corner;
    float width = 0, height = 0;
    manager->getViewRectangle().getBounds(corner, width, height);
    const float levelWidth = Level::getInstance()->getWidth();
    // A view zoomed out wider than the level cannot have both edges inside it: it keeps its
    // left edge at 0 rather than jumping from one end to the other frame after frame.
    if (corner.x < 0 || width > levelWidth)
        manager->setCamera(0, -corner.y);
    else if (corner.x + width > levelWidth)
        manager->setCamera(-(levelWidth - width), -corner.y);
}

// Keeps the boat in the middle third of the view, and the view inside the level.
void PlayScreen::followBoat()
{
    GameManager* manager = GameManager::getInstance();
    Position corner;
    float width = 0, height = 0;
    manager->getViewRectangle().getBounds(corner, width, height);
    const float levelWidth = Level::getInstance()->getWidth();
    const float a = corner.x + 0.3333f * width;
    const float b = corner.x + 0.6666f * width;
    const float bx = Level::getInstance()->getHeroBoat()->getPosition()->x;
    // The camera moves just far enough to put the boat back on the line, and no further than the
    // level's edge. With a view 900 wide starting at 30, the left line is near 330; a boat at 250
    // asks for -80 but gets -30.
    if (bx < a && corner.x > 0) {
        manager->moveCamera(std::max(bx - a, -corner.x), 0);
    } else if (bx > b && corner.x + width <= levelWidth) {
        manager->moveCamera(std::min(bx - b, levelWidth - width - corner.x), 0);
    }
}

void PlayScreen::registerContacts()
{
    // Done even after the end, so that pairs from an earlier frame do not stay registered.
    Collision::clearCollisions();
    if (ended)
        return;
    Level* level = Level::getInstance();
    HeroBoat* boat = level->getHeroBoat();
    for (TidalGameObject* actor : level->getActors()) {
        const std::string name = actor->getClassName();
        if (name == "Essence") {
            // Only an essence in state 0 can be touched, and it meets the boat itself; obstacles
            // and sailing pirates are tested against the hull proxy.
            if (Collision::isVisible(actor) && static_cast<Essence*>(actor)->getState() == 0)
                Collision::registerCollision(boat, actor, true, false);
        } else if ((name == "Obstacle" || (name == "PirateBoat" && static_cast<PirateBoat*>(actor)->isSailing())) &&
                   Collision::isVisible(actor)) {
            Collision::registerCollision(boat->getHullProxy(), actor, true, false);
        }
    }
    for (TidalTrigger* trigger : level->getTriggers())
        if (trigger->getClassName() == "TidalTrigger" && trigger->hasZone() && trigger->getActivity() &&
            Collision::isVisible(trigger))
            Collision::registerCollision(boat, trigger, false, true);
    // Runs once all pairs are registered.
    Collision::testCollisions();
}

void PlayScreen::adjustSeaVolume()
{
    const uint32_t now = GameClock::now();
    // At most one change every 50 ms. The unsigned difference stays right when the tick counter
    // wraps round.
    if (now - lastSeaVolumeTicks < 50)
        return;
    seaSound->setVolume(0.08f - Essence::getSeaDuck());
    // Reset only after it has been used, so the next interval starts from a fresh value.
    Essence::resetSeaDuck();
    lastSeaVolumeTicks = now;
}

// A forced frame runs inside the frame in progress (a sustained wave's): what was pressed
// earlier in that frame still counts.
void PlayScreen::readKeys(bool nested)
{
    // tappedKey lasts for one frame and survives a release within it: a key pressed and let go
    // between two frames leaves pressedKey at -1 but is still seen as a tap.
    if (!nested)
        tappedKey = -1;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (PausePage::isEscape(event)) {
            // The page takes the keyboard: a key held now is let go of for the level.
            pressedKey = tappedKey = -1;
            pausePage.open();
            // Events behind the Escape stay in the queue for the page to read.
            return;
        }
        if (event.type == SDL_KEYDOWN)
            pressedKey = tappedKey = event.key.keysym.sym;
        else if (event.type == SDL_KEYUP)
            pressedKey = -1;
    }
}

void PlayScreen::dropEndScroll()
{
    const float y = endScroll.getPosition()->y;
    if (y > 384) {
        // The scroll gains speed until it is 500 above its resting place, then slows. From 1200 at
        // speed 40 it goes to 1140, 1050, 915 and 712.5, then 577.5, 487.5, 427.5, 387.5, and is
        // clamped to 384 on the ninth frame.
        endScrollSpeed *= y > 884 ? 1.5f : 0.6666667f;
        endScroll.setPosition(Position(endScroll.getPosition()->x, y - endScrollSpeed < 384 ? 384 : y - endScrollSpeed));
        return;
    }
    // Counted from endLevel(), so the drop is part of the 3 seconds. The game clock stands still
    // during a pause, which therefore does not use them up.
    if (GameClock::now() - endTicks > 3000)
        backToMenu();
}

void PlayScreen::backToMenu()
{
    GameManager* manager = GameManager::getInstance();
    // The return screen is read from the level here, while it still exists: leave() destroys it.
    manager->changeState(Level::getInstance()->getReturnScreen());
    manager->disposeOfState(this);
}

void PlayScreen::endLevel(std::string message)
{
    Level* level = Level::getInstance();
    for (TidalGameObject* actor : level->getActors()) {
        if (actor->getClassName() == "Essence")
            static_cast<Essence*>(actor)->setState(2);
        else if (actor->getClassName() == "PirateBoat")
            static_cast<PirateBoat*>(actor)->setState(3);
    }
    // Set directly and not through setVoiceInput(), so the microphone icon is not brought up over
    // the end scroll.
    voiceInputOn = false;
    ended = true;
    endScrollSpeed = 40;
    seaSound->stop();
    level->getTextGameObject()->hide();
    goalDisplay.hide();
    // Above the resting place of 384, from where dropEndScroll() brings it down frame by frame.
    endScroll.setPosition(Position(512, 1200));
    endText.setText(message);
    endText.setWrapWidth(380);
    scrollPicture.loadTexture();
    endText.render();
    // The text's size is asked for after render(), once message and wrap width have been applied;
    // half the width centres the text on the scroll.
    endText.getProperties().setReference(endText.getTextWidth() * 0.5f, endText.getTextHeight());
    endTicks = GameClock::now();
    EssenceCombo* combo = level->getEssenceCombo();
    // Combos still open at the end are closed and scored too, so their points are not lost. The
    // loop relies on each pass taking something out of the combo.
    while (!combo->isEmpty()) {
        combo->closeCombo();
        combo->scoreCombo();
    }
}
