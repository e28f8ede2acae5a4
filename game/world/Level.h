#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GraphicProperties.h"
#include "game/data/BitmapTable.h"
#include "game/world/Backdrop.h"
#include "game/world/TidalGameObject.h"

class EssenceCombo;
class FloatingWorld;
class GameState;
class Graphic;
class HeroBoat;
class Score;
class Sea;
class TextGameObject;
class Timer;
class TidalTrigger;

// The world of the level being played: the sea, the hero boat, the heads-up display
// widgets, the level's pictures, actors and triggers. One per process, made on first use.
class Level {
public:
    using ActorTable = std::map<std::string, TidalGameObject*>;
    using TriggerTable = std::map<std::string, TidalTrigger*>;

    static Level* getInstance();
    // Clears and deletes the instance; the next getInstance makes a fresh one.
    static void destroy();

    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    virtual ~Level();

    std::list<TidalGameObject*>& getActors() { return actors; }
    ActorTable& getActorsById() { return actorsById; }
    std::list<TidalTrigger*>& getTriggers() { return triggers; }
    TriggerTable& getTriggersById() { return triggersById; }
    BitmapTable& getPictures() { return pictures; }
    void setPictures(const BitmapTable& table);
    float getWidth() const { return width; }
    void setWidth(float w);
    float getHeight() const { return height; }
    void setHeight(float h) { height = h; }
    TidalGameObject* getBackground() { return &background; }
    Sea* getSea() const { return sea.get(); }
    HeroBoat* getHeroBoat() const { return heroBoat.get(); }
    Timer* getTimer() const { return timer.get(); }
    Score* getScore() const { return score.get(); }
    TextGameObject* getTextGameObject() const { return textGameObject.get(); }
    EssenceCombo* getEssenceCombo() const { return essenceCombo.get(); }
    GameState* getPlayScreen() const { return playScreen; }
    void setPlayScreen(GameState* screen) { playScreen = screen; }
    GameState* getReturnScreen() const { return returnScreen; }
    void setReturnScreen(GameState* screen) { returnScreen = screen; }
    void addAutoTrigger(std::string id) { autoTriggerIds.push_back(std::move(id)); }
    const std::list<std::string>& getAutoTriggerIds() const { return autoTriggerIds; }
    bool arePicturesLoaded() const { return picturesLoaded; }
    // Whether a level file's "level" element has been read into this level: a file that is
    // missing, does not parse or holds no level leaves it false.
    bool wasRead() const { return read; }
    void setRead() { read = true; }

    // Fires the triggers marked for the start of play, once a play screen runs the level.
    void fireAutoTriggers();
    // Creates the textures of every picture, once.
    void loadPictures();
    // Deletes the pictures, actors and triggers of a started level.
    void clear();
    // The sky: the colour the window is cleared to behind everything.
    void setBackgroundColor(Color color);
    // Takes something the level file built that nothing else deletes (the graphics,
    // animations, movements and decoration objects of the actors and the background);
    // it lives as long as the level.
    template <class T>
    void keep(T* built)
    {
        if (built)
            kept.emplace_back(built);
    }

private:
    Level();
    void release();

    Backdrop background;
    BitmapTable pictures;
    std::list<TidalGameObject*> actors;
    ActorTable actorsById;
    std::list<TidalTrigger*> triggers;
    TriggerTable triggersById;
    float width = 0;
    float height = 0;
    std::unique_ptr<Graphic> backgroundGraphic;
    std::unique_ptr<Sea> sea;
    std::unique_ptr<HeroBoat> heroBoat;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<Score> score;
    bool picturesLoaded = false;
    bool read = false;
    GameState* playScreen = nullptr;
    std::unique_ptr<TextGameObject> textGameObject;
    std::unique_ptr<EssenceCombo> essenceCombo;
    GameState* returnScreen = nullptr;
    std::list<std::string> autoTriggerIds;
    // What floating objects ask of the level: its sea and its width.
    std::unique_ptr<FloatingWorld> floatingWorld;
    std::vector<std::shared_ptr<void>> kept;

    static Level* instance;
};
