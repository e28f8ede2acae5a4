#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/graphics/Picture.h"
#include "game/voice/SoundPool.h"
#include "game/world/TidalGameObject.h"

class GameObject;
class Graphic;
class PitchedSound;
class Shape;

// A glowing bubble of earth, water or air that floats, sings from its element's sound pools
// and is collected by the boat. The type is an element mask: earth 1, water 2, air 4.
class Essence : public TidalGameObject {
public:
    enum Element { Earth = 1, Water = 2, Air = 4 };
    enum State { Floating = 0, Flying = 1, Parked = 2, Bursting = 3 };

    explicit Essence(int type);
    ~Essence() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "Essence"; }

    int getType() const { return type; }
    int getState() const { return state; }
    void setState(int s);
    // The pool's next sound at a new random pitch; null for a silent essence.
    PitchedSound* pickSound();

    // The cell of the element's symbol; -1 when the essence shows none.
    int getSymbolCell() const { return symbolCell; }
    SoundPool* getPool() const { return pool; }
    PitchedSound* getCurrentSound() const { return currentSound; }
    PitchedSound* getNextSound() const { return nextSound; }
    float getPhase() const { return phase; }
    StripedAnimatedBitmapPicture& getBackPicture() { return back; }
    StripedAnimatedBitmapPicture& getSymbolPicture() { return symbol; }
    StripedAnimatedBitmapPicture& getFrontPicture() { return front; }

    // Shared by every essence. init always takes the listener (the ear of the essence
    // sounds); the first call also makes the image's texture and reads the sound pools.
    static constexpr const char* soundPoolsPath = "./res/dat/soundPools.tid";
    static void init(GameObject* listener, const std::string& poolsPath = soundPoolsPath);
    // The listener's screen leaves: the essences hear nobody until the next init.
    static void forgetListener(const GameObject* listener);
    static void shutdown();
    static bool isInitialised();
    static float getSeaDuck();
    static void resetSeaDuck();
    static BitmapPicture& getImage();
    static const std::list<SoundPool>& getPools(Element element);
    static float getPitchRange();
    static int getCrossfadingSpeed();
    static float getMaxDist();

private:
    // Volume by distance, pan by place in the view and the cross-fade into the next sound.
    void updateSound(float distance);
    void silence();
    float distanceToListener() const;
    PitchedSound* ownInstanceOf(const PitchedSound& pooled);

    int type = 0;
    int state = Floating;
    StripedAnimatedBitmapPicture back;
    StripedAnimatedBitmapPicture symbol;
    StripedAnimatedBitmapPicture front;
    int symbolCell = -1;
    std::unique_ptr<Graphic> ownGraphic;
    std::unique_ptr<Shape> ownShape;
    SoundPool* pool = nullptr;
    // Essences drawing the same sound of a pool would share it, and the last one to set its
    // volume would set it for all: a far essence would silence a near one while the sea stays
    // ducked under the near one. Each essence plays its own instance of every pool sound it
    // draws (the decoded frames are shared all the same).
    std::map<const PitchedSound*, std::unique_ptr<PitchedSound>> ownSounds;
    PitchedSound* currentSound = nullptr;
    PitchedSound* nextSound = nullptr;
    float phase = 0;
    uint32_t lastSoundUpdate = 0;
};
