#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/GameState.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/Shape.h"
#include "engine/graphics/TextPicture.h"
#include "game/screens/PausePage.h"
#include "game/voice/Microphone.h"
#include "game/voice/VoiceReading.h"
#include "game/world/GoalDisplay.h"
#include "game/world/HudLayer.h"
#include "game/world/TidalGameObject.h"
#include "game/world/VoiceWaveController.h"

class HudLayout;
class Sound;
class UserProfile;
class Wave;

// Plays one level file for one player: the voice raises waves, the camera follows the boat,
// the script runs, and a finished level drops its scroll and returns to the menu.
class PlayScreen : public GameState {
public:
    // Drawing depths of the sea and of the boat: whatever floats is drawn in front of the
    // sea, so that a wave covering it never hides it.
    static constexpr float seaDepth = 0.9f;
    static constexpr float boatDepth = 0.95f;

    PlayScreen(const std::string& levelFile, const UserProfile* profile);
    ~PlayScreen() override;
    void enter() override;
    void leave() override;
    void update() override;
    // The level, or while the pause page shows, the picture it stopped at under the page.
    void draw() override;
    virtual void frameUpdate(bool forced, float xRatio, float yRatio);

    void endLevel(std::string message);
    // The key held down, or one pressed during this frame even if already released.
    int getPressedKey() const { return tappedKey != -1 ? tappedKey : pressedKey; }
    bool isVoiceInputOn() const { return voiceInputOn; }
    void setVoiceInput(bool on);
    Wave* getCurrentWave() const { return waves.getCurrentWave(); }
    void releaseCurrentWave() { waves.release(); }
    bool isEnded() const { return ended; }
    bool hasBeenLeft() const { return left; }
    const TidalGameObject& getEndScroll() const { return endScroll; }
    const GoalDisplay& getGoalDisplay() const { return goalDisplay; }
    const PausePage& getPausePage() const { return pausePage; }

private:
    void layOutHud();
    void buildEndScroll();
    void aim(bool forced, float xRatio, float yRatio, const Rectangle& view, Position& at, float& amp);
    void zoomCamera(const Rectangle& view);
    float zoomUnderTextBox(float viewBottom, float seaLevel, float boatTop) const;
    void zoomBack(float seaLevel);
    void keepCameraInLevel();
    void followBoat();
    void registerContacts();
    void adjustSeaVolume();
    void readKeys(bool nested);
    void dropEndScroll();
    void backToMenu();

    Microphone microphone;
    VoiceWaveController waves;
    int lowest;
    int highest;
    float loudest;
    float loudThreshold;
    VoiceReading reading;
    int zoomHoldTime = -1;
    float zoomInSpeed = 0;
    float zoomInHalfway = 0;
    HudLayer hudLayer;
    // Kept for the screen's life: the HUD's decoration graphic lives in it.
    std::shared_ptr<HudLayout> hudLayout;
    int pressedKey = -1;
    // The last key pressed in this frame: a tap shorter than a frame still counts.
    int tappedKey = -1;
    std::string levelFile;
    std::unique_ptr<Sound> seaSound;
    uint32_t lastSeaVolumeTicks = 0;
    bool voiceInputOn = true;
    bool ended = false;
    bool left = false;
    TidalGameObject endScroll;
    BitmapPicture scrollPicture;
    TextPicture endText;
    Graphic endScrollGraphic;
    float endScrollSpeed = 0;
    BitmapPicture microphonePicture;
    Graphic microphoneGraphic;
    GameObject microphoneIcon;
    uint32_t endTicks = 0;
    GoalDisplay goalDisplay;
    // Escape: the level stops under it, and may be left for the menu.
    PausePage pausePage;
};
