#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/TextPicture.h"
#include "game/data/UserProfile.h"
#include "game/screens/PausePage.h"
#include "game/voice/Microphone.h"
#include "game/world/TextGameObject.h"
#include "game/world/TidalGameObject.h"
#include "game/world/VoiceMeter.h"

class PitchedSound;

// Welcomes a new player: the god asks for a name, measures the lowest, the highest and the
// loudest note, stores the profile and sends the player to the tutorial level.
class TutorialScreen : public GameState {
public:
    enum Phase { Talking = 0, PanelIn, NameEntry, PanelOut, Measuring, Waiting, Ending, Farewell };

    TutorialScreen();
    ~TutorialScreen() override;
    void enter() override;
    void leave() override;
    void update() override;
    // The tutorial, or while the pause page shows, the picture it stopped at under the page.
    void draw() override;

    // The player this tutorial sent on to the tutorial level (stored by then), or null.
    const UserProfile* getGraduate() const { return graduated ? &graduate : nullptr; }

    // The pitch near which eleven readings fell, walking from `start`; the last change of
    // pitch when the voice never settled.
    static int settle(int start, const std::vector<int>& readings);
    // What a typed character adds to the name: lowercase letters, the accented letters of
    // French, digits and spaces (a capital as its lowercase letter), in Latin-1; nothing for
    // any other character.
    static std::string typedText(uint16_t character);
    // The name as the panel shows it: no leading space, never empty, at most ten characters.
    static std::string tidyName(std::string name);

    int getPhase() const { return phase; }
    const std::string& getPlayerName() const { return playerName; }
    int getLowest() const { return lowest; }
    int getHighest() const { return highest; }
    float getLoudest() const { return loudest; }
    const std::string& getCurrentLine() const { return *currentLine; }
    const TidalGameObject& getNamePanel() const { return namePanel; }
    const VoiceMeter& getVoiceMeter() const { return voiceMeter; }
    float getNameAmbienceVolume() const;
    const PausePage& getPausePage() const { return pausePage; }

private:
    void talk();
    void step();
    void startMeasuring(const char* text, const char* instruction);
    void slidePanelIn();
    void enterName();
    void typeKey(int keySymbol, uint16_t character);
    void slidePanelOut();
    void measure();
    void finishMeasuring();
    void resume();
    void end();
    void farewell();
    void animateGod();
    void showSheet(int sheet, const int* frames, int count);
    void fadeSounds();
    void showName();

    Microphone microphone;
    std::string playerName;
    TidalGameObject god;
    BitmapPicture godSheets[3];
    StripedAnimatedBitmapPicture godAnimation;
    int forwardFrames[24];
    int backwardFrames[24];
    int lastSheetBackward[3] = {2, 1, 0};
    bool animatingForward = true;
    TextGameObject textBox;
    TidalGameObject namePanel;
    BitmapPicture panelScroll;
    TextPicture nameLabel;
    TextPicture nameText;
    float panelSpeed = 10;
    std::list<std::string> script;
    std::list<std::string>::iterator currentLine;
    int phase = Talking;
    uint32_t phaseTicks = 0;
    bool advance = false;
    std::vector<int> lowReadings;
    std::vector<int> highReadings;
    int lowest = 0;
    int highest = 0;
    float loudest = 0;
    bool listening = false;
    bool godSilenced = false;
    uint32_t lastVoiceStep = 0;
    std::unique_ptr<PitchedSound> godVoice;
    // A calm loop under the name entry, while the god is silent.
    std::unique_ptr<PitchedSound> nameAmbience;
    // Shows what the microphone hears while a measurement runs.
    VoiceMeter voiceMeter;
    // Escape: the tutorial stops under it, and may be left for the menu's main page.
    PausePage pausePage;
    UserProfile graduate;
    bool graduated = false;
};
