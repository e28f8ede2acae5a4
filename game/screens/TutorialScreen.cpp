/*
 * Plays a scripted dialogue whose entries are either lines to display or commands, then stores
 * what was measured and hands over to the tutorial level. update() runs one phase per frame; while
 * Talking, talk() calls step(), and a command entry switches to another phase. The name, waiting
 * and measuring phases hand control back by setting `advance` and returning to Talking, so the
 * next frame steps past the command without a key press. The order of the script is thus the order
 * of the whole screen, and enter() has to fill it before the first update().
 */
#include "game/screens/TutorialScreen.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Console.h"
#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "engine/sound/PitchedSound.h"
#include "game/data/HudLayout.h"
#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"
#include "game/screens/PlayScreen.h"
#include "game/world/Level.h"

namespace {

const Color scrollInk(0.105f, 0.274f, 0.482f, 1);
const char* const pressAKey = "Presses une touche";
// Shown once the profile is stored; a key or this long starts the tutorial level.
const char* const farewellLine = "Suis-moi, je vais t'apprendre \xe0 utiliser ce bel organe.";
constexpr uint32_t farewellTime = 2000;
// The levels fadeSounds() climbs to: the voice starts at its level, the ambience at 0.
constexpr float godVoiceVolume = 0.1f;
constexpr float nameAmbienceVolume = 0.15f;

// The god's lines in Latin-1, the encoding the game's fonts are fed.
const char* const scriptLines[] = {
    "Salut ! Je suis le Dieu Chante-Vague, cr\xe9" "ateur du Monde Sonore et des cr\xe9" "atures qui le peuplent.",
    "Je dois m'absenter pour participer \xe0 la coupe des surfeurs divins. En fait, c'est m\xeame pour \xe7" "a que je t'ai cr\xe9\xe9...",
    "Parce qu'il se trouve que les Pirates Num\xe9riques ont... Mmmh... Disons qu'ils ont un tout petit peu envahi le monde !",
    "Mais je ne peux rater la coupe \xe0 aucun prix ! Genou-Coude m'a humili\xe9 la derni\xe8re fois et j'aurai ma revanche !",
    "Donc je compte sur toi pour garder la maison pendant que Papa sauve son honneur.",
    "Au fait, j'ai oubli\xe9 de te donner un nom ! Hummm... Je ne suis pas tr\xe8s inspir\xe9... Tu as une id\xe9" "e ?",
    "GET NAME",
    "Mmmh... Pourquoi pas... Apr\xe8s tout, si \xe7" "a te plait !",
    "REMOVE NAME",
    "Bien, voyons de quoi tu es capable. Prends le micro et chantes une note grave \xe0 mon signal. Tiens la donc un peu pour voir !",
    "WAIT",
    "GET LOWEST",
    "Eh, pas mal !",
    "Voyons ce que tu vaux dans les aigus. Chantes une note aigue \xe0 mon top et tiens l\xe0 un peu.",
    "WAIT",
    "GET HIGHEST",
    "Bien !",
    "Montres moi que tu as du coffre maintenant. Chantes une note forte quand je te le dirai.",
    "WAIT",
    "GET LOUDEST",
    "Eh bien, je vois que tu as de qui tenir !",
    "END",
    farewellLine,
};

// The name panel's scroll, 512 wide at 0.8, keeps its right roller a little inside the screen.
constexpr float panelX = 600;

BitmapPicture sheet(const char* path)
{
    return BitmapPicture(path, GraphicProperties(), nullptr, 0);
}

TextPicture label(const char* font, const char* text, int size, float x, float y)
{
    TextPicture picture(font, text, size, TextPicture::Solid, scrollInk, 0, 0, Color());
    picture.getProperties().setPosition(x, y);
    return picture;
}

} // namespace

// Members are built in the header's order, so the sheets exist before godAnimation is given the
// first one.
TutorialScreen::TutorialScreen()
    : godSheets{sheet("./res/img/god/god_order_big01.png"), sheet("./res/img/god/god_order_big02.png"),
                sheet("./res/img/god/god_order_big03.png")},
      godAnimation(&godSheets[0], 512, 322, 12, true, nullptr, 0),
      panelScroll(sheet("./res/img/small_scroll.png")),
      nameLabel(label("./res/fonts/BUDHAND2.TTF", "Tapes ton nom :", 30, 90, 100)),
      nameText(label("./res/fonts/4990810_.TTF", " ", 40, 205, 40))
{
    // The forward list runs 0 to 23 and the backward one 23 to 0; the third sheet plays only the
    // first three forward entries.
    for (int i = 0; i < 24; ++i) {
        forwardFrames[i] = i;
        backwardFrames[i] = 23 - i;
    }
    godAnimation.setFrames(forwardFrames, 24);
    godAnimation.getProperties().setScale(2, 2);
    god.setGraphic(new Graphic({}, GraphicProperties(), nullptr));
    god.getGraphic()->addPicture(&godAnimation);
    god.setActive(true, this);

    textBox.setPosition(HudLayout::load()->textPosition);
    panelScroll.getProperties().setScale(0.8f, 0.8f);
    panelScroll.getProperties().setDepth(-0.5f);
    namePanel.setGraphic(new Graphic({}, GraphicProperties(), nullptr));
    for (Picture* p : std::initializer_list<Picture*>{&panelScroll, &nameLabel, &nameText})
        namePanel.getGraphic()->addPicture(p);
    // The raised end of the slide: slidePanelIn() brings y from -200 to 0 and slidePanelOut()
    // takes it back.
    namePanel.setPosition(Position(panelX, -200));
    textBox.setActive(true, this);
    textBox.hide();
    // Before the end of the calibration nothing has been stored: the player is not kept.
    pausePage.addPauseLines([] { GameManager::getInstance()->changeState(Level::getInstance()->getReturnScreen()); });
}

// Only the two Graphic objects were allocated with new; the pictures added to them are members,
// still alive here because members are destroyed after this body.
TutorialScreen::~TutorialScreen()
{
    delete god.getGraphic();
    delete namePanel.getGraphic();
}

// Pairs with leave(), which gives back the textures, sounds, recording, cursor and key translation
// set up here.
void TutorialScreen::enter()
{
    SDL_ShowCursor(0);
    // Key presses carry the character they type, for the name.
    SDL_EnableUNICODE(1);
    microphone.recordStart(100);
    GameManager::setClearColor(Color(0.5f, 0.7f, 0.85f, 1.0f));
    showSheet(0, forwardFrames, 24);
    for (BitmapPicture& s : godSheets)
        s.loadTexture();
    panelScroll.loadTexture();
    voiceMeter.loadTextures();
    nameLabel.render();
    nameText.render();
    animatingForward = true;
    panelSpeed = 10;
    advance = false;
    lowReadings.clear();
    highReadings.clear();
    loudest = 0;
    // settle() starts from these values, so they go back to 0 before a new player is measured.
    lowest = highest = 0;
    phase = Talking;
    graduated = false;
    script.assign(std::begin(scriptLines), std::end(scriptLines));
    // Taken after assign(), which invalidates iterators to earlier entries.
    currentLine = script.begin();
    textBox.setText(*currentLine);
    textBox.setInstruction(pressAKey);
    godVoice = std::make_unique<PitchedSound>("./res/snd/god_speak.wav", true);
    godVoice->setVolume(godVoiceVolume);
    godVoice->play();
    godSilenced = false;
    nameAmbience = std::make_unique<PitchedSound>("./res/snd/name_entry.wav", true);
    // Stays at 0 until step() plays it for the name entry and fadeSounds() raises it.
    nameAmbience->setVolume(0);
}

void TutorialScreen::leave()
{
    pausePage.close();
    script.clear();
    // clear() leaves the old iterator dangling; end() at least belongs to the list, but has no
    // entry to read.
    currentLine = script.end();
    SDL_ShowCursor(1);
    SDL_EnableUNICODE(0);
    for (BitmapPicture& s : godSheets)
        s.unloadTexture();
    panelScroll.unloadTexture();
    voiceMeter.unloadTextures();
    voiceMeter.hide(this);
    nameLabel.unloadTexture();
    nameText.unloadTexture();
    microphone.recordStop();
    microphone.stop();
    godVoice.reset();
    nameAmbience.reset();
}

void TutorialScreen::update()
{
    // Looked for in every phase, also in those that leave the other keys queued for later.
    if (pausePage.isOpen() || pausePage.openOnEscape()) {
        pausePage.update();
        return;
    }
    switch (phase) {
    case Talking: talk(); break;
    case PanelIn: slidePanelIn(); break;
    case NameEntry: enterName(); break;
    case PanelOut: slidePanelOut(); break;
    case Measuring: measure(); break;
    case Waiting:
        if (GameClock::now() - phaseTicks > 1000)
            resume();
        break;
    case Ending: end(); return;
    case Farewell: farewell(); break;
    }
    // Ending has its work done by end() on the next frame. An empty script means that leave() has
    // run, and the sounds are gone with it.
    if (phase == Ending || script.empty())
        return;
    animateGod();
    fadeSounds();
}

void TutorialScreen::draw()
{
    if (!pausePage.isFrozen())
        GameState::draw();
    pausePage.draw();
}

// Every queued key press, and a pending advance, moves the script on by one entry.
void TutorialScreen::talk()
{
    SDL_Event event;
    for (;;) {
        // With an empty queue the loop still makes one pass for a pending advance. A key press
        // arriving while an advance is pending takes a single step and uses up both.
        const bool got = SDL_PollEvent(&event) != 0;
        if (!got && !advance)
            return;
        // Returns before `advance` is cleared, so a step that was due is taken once the page
        // closes.
        if (got && PausePage::isEscape(event)) {
            pausePage.open();
            return;
        }
        if ((got && event.type == SDL_KEYDOWN) || advance) {
            step();
            advance = false;
        }
    }
}

void TutorialScreen::step()
{
    // Stops on the last entry, so that currentLine can still be read.
    if (std::next(currentLine) == script.end())
        return;
    ++currentLine;
    const std::string& entry = *currentLine;
    // The console follows the dialogue, step by step.
    Console::printFormat("Tutorial: %s", entry.c_str());
    // Commands are recognised by their exact text. Anything else reaches the last branch and is
    // shown as dialogue, so a misspelt command would appear in the text box.
    if (entry == "GET NAME") {
        phase = PanelIn;
        textBox.setInstruction("Valides avec entree");
        namePanel.setActive(true, this);
        // A single space stands for "no name yet"; typeKey() refuses Return while the name starts
        // with one.
        playerName = " ";
        showName();
        godAnimation.setPlaying(false);
        godSilenced = true;
        nameAmbience->play();
    } else if (entry == "WAIT") {
        phaseTicks = GameClock::now();
        textBox.setText(" ");
        textBox.setInstruction(" ");
        phase = Waiting;
    } else if (entry == "REMOVE NAME") {
        phase = PanelOut;
    } else if (entry == "GET LOWEST") {
        startMeasuring("Vas-y !!!", "Chantes grave");
    } else if (entry == "GET HIGHEST") {
        startMeasuring("Top !!!", "Chantes aigu");
    } else if (entry == "GET LOUDEST") {
        startMeasuring("A toi !!!", "Chantes fort");
    } else if (entry == "END") {
        phase = Ending;
    } else {
        textBox.setText(entry);
    }
}

void TutorialScreen::startMeasuring(const char* text, const char* instruction)
{
    microphone.recordStart(100);
    textBox.setText(text);
    textBox.setInstruction(instruction);
    // The clock does not start with the prompt: measure() waits for the first sound above 0.1,
    // however long the player hesitates.
    listening = false;
    godAnimation.setPlaying(false);
    godSilenced = true;
    phase = Measuring;
    voiceMeter.show(this);
}

// Speeds up over the first half and slows down over the second. From -200 at speed 10 the speeds
// are 15, 22.5, 33.75 and about 50.6, which brings y to about -78; then 33.75, 22.5, 15 and 10,
// the last one cut off at 0. The call after that finds y at 0 and opens the name entry. The floor
// of 1 keeps the panel moving, so the phase always ends.
void TutorialScreen::slidePanelIn()
{
    const float y = namePanel.getPosition()->y;
    if (y >= 0) {
        phase = NameEntry;
        // slidePanelOut() needs a negative speed to start from.
        panelSpeed = -10;
        return;
    }
    panelSpeed *= y < -100 ? 1.5f : 0.6666667f;
    if (panelSpeed < 1)
        panelSpeed = 1;
    namePanel.setPosition(Position(namePanel.getPosition()->x, y + panelSpeed >= 0 ? 0 : y + panelSpeed));
}

// Mirrors slidePanelIn() with negative speeds, down to exactly -200, then has talk() step past
// REMOVE NAME.
void TutorialScreen::slidePanelOut()
{
    const float y = namePanel.getPosition()->y;
    if (y <= -200) {
        namePanel.setActive(false, this);
        advance = true;
        phase = Talking;
        return;
    }
    panelSpeed *= y <= -100 ? 0.6666667f : 1.5f;
    if (panelSpeed > -1)
        panelSpeed = -1;
    namePanel.setPosition(Position(namePanel.getPosition()->x, y + panelSpeed <= -200 ? -200 : y + panelSpeed));
}

namespace {

// The accented letters of French, lowercase, in Latin-1: the game's fonts draw them, and a
// capital is the same byte less 0x20.
const char* const accentedLetters = "\xe9\xe8\xea\xeb\xe0\xe2\xe4\xee\xef\xf4\xf6\xf9\xfb\xfc\xe7";

// The range test comes first because the cast keeps only the low byte: 0x1e9 would otherwise pass
// as 0xe9, and 0 would match the string's terminator.
bool isAccentedLetter(uint16_t c)
{
    return c >= 0xe0 && c <= 0xff && std::strchr(accentedLetters, static_cast<char>(c)) != nullptr;
}

} // namespace

std::string TutorialScreen::typedText(uint16_t c)
{
    // Capitals are lowered by 0x20: 0xc9 becomes 0xe9, which is in the list. 0xd7 would become
    // 0xf7, which is not, so it stays as it is and is refused below.
    if ((c >= 'A' && c <= 'Z') || isAccentedLetter(static_cast<uint16_t>(c + 0x20)))
        c = static_cast<uint16_t>(c + 0x20);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || isAccentedLetter(c))
        return std::string(1, static_cast<char>(c));
    return "";
}

// Drops the placeholder space once something follows it: " a" becomes "a", and an empty name turns
// back into " ". Latin-1 uses one byte per character, so cutting at ten bytes never splits a
// letter.
std::string TutorialScreen::tidyName(std::string name)
{
    if (!name.empty() && name[0] == ' ')
        name.erase(0, 1);
    if (name.empty())
        name = " ";
    return name.substr(0, 10);
}

// Backspace and Return by their keys; the rest by the character the player's keyboard
// layout makes of the key, whatever the layout.
void TutorialScreen::typeKey(int key, uint16_t character)
{
    if (key == SDLK_BACKSPACE) {
        if (!playerName.empty())
            playerName.pop_back();
    } else if (key == SDLK_RETURN) {
        if (!playerName.empty() && playerName[0] != ' ') {
            advance = true;
            textBox.setInstruction(pressAKey);
            phase = Talking;
            godAnimation.setPlaying(true);
            godSilenced = false;
        }
    } else {
        playerName += typedText(character);
    }
}

void TutorialScreen::enterName()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (PausePage::isEscape(event)) {
            pausePage.open();
            // Leaves the loop rather than the method, so letters typed before Escape in the same
            // frame are still shown.
            break;
        }
        if (event.type == SDL_KEYDOWN)
            typeKey(event.key.keysym.sym, event.key.keysym.unicode);
    }
    // The text is rendered again only after a change. An eleventh letter counts as one and is cut
    // off again by tidyName().
    if (nameText.getText() != playerName) {
        playerName = tidyName(playerName);
        showName();
    }
}

void TutorialScreen::showName()
{
    nameText.setText(playerName);
    nameText.unloadTexture();
    nameText.render();
    // Depends on the new text's width, so it has to follow setText(); half the width as reference
    // keeps the name centred as it grows.
    nameText.getProperties().getReference().setX(nameText.getTextWidth() * 0.5f);
}

// Once a sound exceeds 0.1, every frame adds a reading, quiet ones included. The measurement lasts
// more than 2000 ticks and then until the voice drops below 0.1: a note held for 2500 ticks ends
// when it stops, one of 500 ends just after 2000.
void TutorialScreen::measure()
{
    float magnitude = 0;
    const int bin = microphone.findPeak(10, &magnitude);
    voiceMeter.hear(bin, magnitude);
    if (!listening && magnitude > 0.1f) {
        listening = true;
        phaseTicks = GameClock::now();
    }
    if (!listening)
        return;
    // currentLine still points at the command that started the measurement, and so tells where the
    // reading belongs.
    if (*currentLine == "GET LOWEST")
        lowReadings.push_back(bin);
    else if (*currentLine == "GET HIGHEST")
        highReadings.push_back(bin);
    else if (magnitude > loudest)
        loudest = magnitude;
    if (GameClock::now() - phaseTicks > 2000 && magnitude < 0.1f)
        finishMeasuring();
}

// Each list is emptied once settled; otherwise the end of the high note would settle the low
// readings a second time. The loudest note needs no settling, as measure() keeps its maximum.
void TutorialScreen::finishMeasuring()
{
    if (!lowReadings.empty()) {
        lowest = settle(lowest, lowReadings);
        lowReadings.clear();
    }
    if (!highReadings.empty()) {
        highest = settle(highest, highReadings);
        highReadings.clear();
    }
    textBox.setInstruction(pressAKey);
    voiceMeter.hide(this);
    resume();
}

void TutorialScreen::resume()
{
    // currentLine is still on the finished command; this makes talk() move on by itself.
    advance = true;
    phase = Talking;
    godAnimation.setPlaying(true);
    godSilenced = false;
}

// Follows the voice until it holds still. A reading less than 5 away from c counts as a match; one
// further off replaces c and is not counted itself. From 0, the readings 30, 31 and 28 give c = 30
// with two matches. The eleventh match ends the walk, so silence or sliding after a held note has
// no effect. Without readings the result is `start`.
int TutorialScreen::settle(int start, const std::vector<int>& readings)
{
    int c = start;
    int n = 0;
    for (int reading : readings) {
        if (c - 5 < reading && reading < c + 5)
            ++n;
        else
            c = reading;
        if (n > 10)
            break;
    }
    return c;
}

// The profile is stored at once; the god's last line stays up for the player to read.
void TutorialScreen::end()
{
    UserProfile profile{playerName, lowest, highest, loudest};
    XmlLoader::addUser(profile);
    // Moves from END to the farewell line, so the script needs an entry after END.
    ++currentLine;
    textBox.show(true);
    textBox.setText(*currentLine);
    textBox.setInstruction(pressAKey);
    phaseTicks = GameClock::now();
    phase = Farewell;
}

void TutorialScreen::farewell()
{
    bool pressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (PausePage::isEscape(event)) {
            pausePage.open();
            return;
        }
        pressed = pressed || event.type == SDL_KEYDOWN;
    }
    // All queued events have been read by now, so a key pressed earlier does not carry over into
    // the level.
    if (!pressed && GameClock::now() - phaseTicks <= farewellTime)
        return;
    // Kept in a member because the play screen receives its address, which must outlive this call.
    graduate = UserProfile{playerName, lowest, highest, loudest};
    graduated = true;
    GameManager::getInstance()->changeState(new PlayScreen("./res/lvl/tuto.tid", &graduate));
}

void TutorialScreen::showSheet(int index, const int* frames, int count)
{
    godAnimation.setBitmap(&godSheets[index]);
    godAnimation.setFrames(frames, count);
    // The position left over from a 24-frame list would lie beyond the end of a three-frame one.
    godAnimation.setFrame(0);
}

// Forward through the three sheets and back again, without end.
void TutorialScreen::animateGod()
{
    const BitmapPicture* shown = godAnimation.getBitmap();
    // Compared as a position in the current list, so 23 is the last step in either direction. A
    // full cycle is 24 + 24 + 3 steps forward and 3 + 24 + 24 back, and animatingForward tells the
    // two visits to a sheet apart.
    const int frame = godAnimation.getFrame();
    if (shown == &godSheets[0] && frame == 23) {
        if (animatingForward) {
            showSheet(1, forwardFrames, 24);
        } else {
            showSheet(0, forwardFrames, 24);
            animatingForward = true;
        }
    } else if (shown == &godSheets[1] && frame == 23) {
        if (animatingForward)
            showSheet(2, forwardFrames, 3);
        else
            showSheet(0, backwardFrames, 24);
    } else if (shown == &godSheets[2] && frame == 2) {
        if (animatingForward) {
            animatingForward = false;
            showSheet(2, lastSheetBackward, 3);
        } else {
            showSheet(1, backwardFrames, 24);
        }
    }
}

namespace {

// One step of a fade: 0.01 up towards `top`, or down towards silence, never past either.
void fadeStep(Sound& sound, bool up, float top)
{
    // At 0.01 a step the god's voice takes about ten steps from 0.1 to silence, the ambience about
    // fifteen up to 0.15.
    const float volume = sound.getVolume();
    if (!up && volume > 0)
        sound.setVolume(std::max(volume - 0.01f, 0.0f));
    else if (up && volume < top)
        sound.setVolume(std::min(volume + 0.01f, top));
}

} // namespace

float TutorialScreen::getNameAmbienceVolume() const
{
    // The sound exists only between enter() and leave(); outside them the volume reads as 0.
    return nameAmbience ? nameAmbience->getVolume() : 0;
}

// The god's voice fades out while he listens; the name entry's loop fades in under it.
void TutorialScreen::fadeSounds()
{
    const uint32_t now = GameClock::now();
    // Steps are at least 51 ticks apart, whatever the frame rate. Both sounds are created and
    // reset together, so testing one covers the other.
    if (now - lastVoiceStep < 51 || !godVoice)
        return;
    fadeStep(*godVoice, !godSilenced, godVoiceVolume);
    fadeStep(*nameAmbience, phase == PanelIn || phase == NameEntry, nameAmbienceVolume);
    lastVoiceStep = now;
}
