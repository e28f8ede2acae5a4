// Every shipped level is played to its end by a scripted singer on the real play screen,
// frame by frame as the game runs at 30 frames per second. The singer sees what a player
// sees (the boat, the essences, the open page) and sings through the play screen's forced
// readings, which are a voice of a given pitch and loudness; it turns pages with a key.
// Pictures of each level at its start and in mid-play are saved beside the test program.
// LEVEL_TRACE=1 prints what the singer does twice a second, for tuning a level.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Essence.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "game/world/TextGameObject.h"
#include "game/world/Timer.h"
#include "support/GlContext.h"

namespace {

// The game takes its time from SDL; this program keeps that clock, so minutes of play pass
// in seconds while every frame still sees 33 ms go by.
uint32_t virtualTicks = 100000;
constexpr uint32_t framePeriod = 33;

}  // namespace

extern "C" Uint32 SDL_GetTicks(void)
{
    return virtualTicks;
}

namespace {

// What the singer does in one frame.
struct Voice {
    bool singing = false;
    float xRatio = 0;  // where, across the view (the pitch)
    float yRatio = 0;  // how loud, as a share of the level height
    bool key = false;  // press a key; it is released the next frame
};

Position boatPosition()
{
    return *Level::getInstance()->getHeroBoat()->getPosition();
}

// A page that waits for a key: a shown text trigger with a page after it, once at rest.
bool pageWaitsForKey()
{
    for (TidalTrigger* t : Level::getInstance()->getTriggers())
        if (t->getType() == "TidalTextTrigger" && t->isTriggered() && t->getActivity() && !t->getNextTriggerId().empty())
            return Level::getInstance()->getTextGameObject()->isAtRest();
    return false;
}

std::vector<Essence*> floatingEssences(int type = 0)
{
    std::vector<Essence*> found;
    for (TidalGameObject* actor : Level::getInstance()->getActors())
        if (actor->getClassName() == "Essence") {
            auto* essence = static_cast<Essence*>(actor);
            if (essence->getState() == Essence::Floating && (type == 0 || essence->getType() == type))
                found.push_back(essence);
        }
    return found;
}

Essence* nearest(const std::vector<Essence*>& essences, float x)
{
    Essence* best = nullptr;
    for (Essence* e : essences)
        if (!best || std::fabs(e->getPosition()->x - x) < std::fabs(best->getPosition()->x - x))
            best = e;
    return best;
}

// A still obstacle between the boat and where it is going, near enough to need a lift.
bool stillObstacleAhead(float bx, float target)
{
    for (TidalGameObject* actor : Level::getInstance()->getActors())
        if (actor->getClassName() == "Obstacle" && !actor->getMovement()) {
            const float x = actor->getPosition()->x;
            if ((target - bx) * (x - bx) > 0 && std::fabs(x - bx) < 320)
                return true;
        }
    return false;
}

const TidalTrigger* watching(const char* type)
{
    for (TidalTrigger* t : Level::getInstance()->getTriggers())
        if (t->getType() == type && t->isTriggered() && t->getActivity())
            return t;
    return nullptr;
}

float property(const TidalTrigger& t, const char* name, float fallback)
{
    const std::string value = t.getProperty(name);
    return value.empty() ? fallback : static_cast<float>(std::atof(value.c_str()));
}

// Reads each page for two seconds, as a player would, then presses a key.
class Reader {
public:
    bool turnPage(Voice& voice)
    {
        if (!pageWaitsForKey()) {
            waited = 0;
            return false;
        }
        if (++waited > readingFrames) {
            voice.key = true;
            waited = 0;
        }
        return true;
    }

private:
    static constexpr int readingFrames = 60;
    int waited = 0;
};

// Takes the boat along the sea by singing a wave on its far side and surfing it along;
// goes quiet when the boat is there, and before the wave changes sides.
class Helm {
public:
    static constexpr float usualWave = 110;
    // Over a sandbank the boat rides high on a big wave kept close behind it.
    static constexpr float bigWave = 200;
    static constexpr float closeBehind = 0.4f;

    Voice steer(float targetX, float waveHeight = usualWave, float behind = 0.8f)
    {
        const float bx = boatPosition().x;
        const int side = targetX > bx + arrival ? 1 : (targetX < bx - arrival ? -1 : 0);
        if (side != currentSide) {
            // A wave that is still growing would be dragged across the boat: let it go first.
            if (quietFrames < releaseFrames) {
                ++quietFrames;
                return {};
            }
            currentSide = side;
        }
        quietFrames = 0;
        if (side == 0)
            return {};
        Position corner;
        float width = 0, height = 0;
        GameManager::getInstance()->getViewRectangle().getBounds(corner, width, height);
        Voice voice;
        voice.singing = true;
        // A voice only ever aims inside the view.
        voice.xRatio = std::clamp((bx - side * waveHeight * behind - corner.x) / width, 0.0f, 1.0f);
        voice.yRatio = waveHeight / Level::getInstance()->getHeight();
        return voice;
    }
    void reset() { currentSide = 0; quietFrames = 0; }

private:
    static constexpr float arrival = 40;
    static constexpr int releaseFrames = 18;
    int currentSide = 0;
    int quietFrames = 0;
};

class LevelRun;
using Singer = std::function<Voice(LevelRun&)>;

// Plays one level file with a singer until the play screen hands back to the menu.
class LevelRun {
public:
    // The end of a level takes a few seconds more: the scroll drops and stays a while.
    LevelRun(const std::string& file, int timeLimitMs)
        : file(file), frames((timeLimitMs + endingMs) / static_cast<int>(framePeriod)) {}

    // True when the level's script ended it before the time allowed ran out and the screen
    // went back to the menu.
    bool play(const Singer& singer, const std::function<void(const std::string&)>& snapshot)
    {
        GameManager* manager = GameManager::getInstance();
        Position origin(0, 0);
        manager->setZoom(1, 1, origin);
        manager->setCamera(0, 0);
        // With a loudest level of 1, a forced reading is exactly a voice of that loudness.
        const UserProfile profile("Essai", 40, 400, 1.0f);
        Level::getInstance()->setReturnScreen(&menu);
        screen = new PlayScreen(file, &profile);
        manager->changeState(screen);
        bool keyDown = false;
        for (frame = 0; frame < frames && !left; ++frame) {
            noteTheEnd();
            Voice voice = screen->isEnded() ? Voice{} : singer(*this);
            voice.singing = voice.singing && screen->isVoiceInputOn();
            if (keyDown)
                pushKey(SDL_KEYUP);
            keyDown = voice.key && !keyDown;
            if (keyDown)
                pushKey(SDL_KEYDOWN);
            trace(voice);
            const bool picture = frame == startFrame || frame == midFrame;
            runFrame(voice, picture);
            if (picture)
                snapshot(frame == startFrame ? "start" : "mid");
        }
        manager->changeState(nullptr);
        if (!left)
            delete screen;
        return left && won;
    }

    int getFrame() const { return frame; }
    int getScore() const { return score; }
    // The picture of the level in mid-play is taken at the next frame.
    void markMidPlay()
    {
        if (midFrame < 0)
            midFrame = frame + 1;
    }

private:
    void noteTheEnd()
    {
        if (ended || !screen->isEnded())
            return;
        ended = true;
        const Timer* timer = Level::getInstance()->getTimer();
        won = timer->getDuration() <= 0 || timer->getValue() > 0;
        score = Level::getInstance()->getScore()->getValue();
    }

    static void pushKey(Uint8 type)
    {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&event);
    }

    // The game's frame. Frames are drawn small, for speed, except those kept as pictures:
    // the projection is the same, only fewer pixels are filled.
    void runFrame(const Voice& voice, bool fullSize)
    {
        const int shrink = fullSize ? 1 : 4;
        glViewport(0, 0, GlContextTest::width / shrink, GlContextTest::height / shrink);
        GameManager* manager = GameManager::getInstance();
        if (voice.singing)
            screen->frameUpdate(true, voice.xRatio, voice.yRatio);
        else
            screen->update();
        left = manager->getCurrentState() != screen;
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (manager->getCurrentState())
            manager->getCurrentState()->draw();
        glFlush();
        manager->deleteDisposedStates();
        virtualTicks += framePeriod;
    }

    void trace(const Voice& voice) const
    {
        if (!std::getenv("LEVEL_TRACE") || frame % 15 != 0)
            return;
        std::string watchers;
        for (TidalTrigger* t : Level::getInstance()->getTriggers())
            if (t->isTriggered() && t->getActivity())
                watchers += " " + t->getId();
        const Position boat = boatPosition();
        std::printf("frame %d: boat %.0f, %.0f; %s %.2f, %.2f%s; score %d; watching%s\n", frame, boat.x, boat.y,
                    voice.singing ? "sings" : "quiet", voice.xRatio, voice.yRatio, voice.key ? "; key" : "",
                    Level::getInstance()->getScore()->getValue(), watchers.c_str());
    }

    struct Menu : GameState {
        void update() override {}
    } menu;
    static constexpr int startFrame = 45;
    static constexpr int endingMs = 8000;
    std::string file;
    int frames;
    PlayScreen* screen = nullptr;
    int frame = 0;
    int midFrame = -1;
    bool ended = false;
    bool won = false;
    bool left = false;
    int score = 0;
};

// The tutorial: turn the pages, sing where the god asks, then gather the essences he makes.
struct TutorialSinger {
    Voice operator()(LevelRun& run)
    {
        Voice voice;
        if (reader.turnPage(voice))
            return voice;
        if (const TidalTrigger* detector = watching("WaveDetectTrigger")) {
            voice.singing = true;
            voice.xRatio = (property(*detector, "xMin", 0) + property(*detector, "xMax", 1)) / 2;
            voice.yRatio = std::min(std::max(property(*detector, "yMin", 0) + 0.1f, 0.3f), property(*detector, "yMax", 1));
            helm.reset();
            return voice;
        }
        if (Essence* essence = nearest(floatingEssences(), boatPosition().x)) {
            run.markMidPlay();
            return helm.steer(essence->getPosition()->x);
        }
        return helm.steer(boatPosition().x);
    }
    Reader reader;
    Helm helm;
};

// A voyage: the essences on the way, in order, then the goal at the far end.
struct VoyageSinger {
    explicit VoyageSinger(float goal) : goal(goal) {}
    Voice operator()(LevelRun& run)
    {
        Voice voice;
        if (reader.turnPage(voice))
            return voice;
        const float bx = boatPosition().x;
        if (bx > goal / 2)
            run.markMidPlay();
        float target = goal;
        for (Essence* e : floatingEssences())
            if (e->getPosition()->x > bx - 150 && e->getPosition()->x < target)
                target = e->getPosition()->x;
        if (stillObstacleAhead(bx, target))
            return helm.steer(target, Helm::bigWave, Helm::closeBehind);
        return helm.steer(target);
    }
    float goal;
    Reader reader;
    Helm helm;
};

// The storm: earth, water, air in turn, for combos that change element every time.
struct ComboSinger {
    Voice operator()(LevelRun& run)
    {
        Voice voice;
        if (reader.turnPage(voice))
            return voice;
        if (Level::getInstance()->getScore()->getValue() > 0)
            run.markMidPlay();
        Essence* wanted = nearest(floatingEssences(elements[next]), boatPosition().x);
        if (chased && !wanted)
            next = (next + 1) % 3;
        chased = wanted;
        return helm.steer(wanted ? wanted->getPosition()->x : spots[next]);
    }
    // Earth, water and air, and where each comes back.
    static constexpr int elements[3] = {1, 2, 4};
    static constexpr float spots[3] = {420, 1024, 1640};
    int next = 0;
    const Essence* chased = nullptr;
    Reader reader;
    Helm helm;
};

class LevelCompletion : public GlContextTest {
protected:
    static void SetUpTestSuite()
    {
        // The frames are small: two drawing threads are plenty, and the machine is shared.
        setenv("LP_NUM_THREADS", "2", 0);
        // Key presses travel through SDL's event queue, which the video subsystem runs.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    void expectFinished(const std::string& name, int timeLimitMs, const Singer& singer)
    {
        LevelRun run("./res/lvl/" + name + ".tid", timeLimitMs);
        const bool finished = run.play(singer, [&](const std::string& moment) { savePng("level-" + name + "-" + moment); });
        EXPECT_TRUE(finished) << name << " was not finished within " << timeLimitMs / 1000 << " s";
        std::printf("%s: over after %d frames (%.0f s), score %d\n", name.c_str(), run.getFrame(),
                    run.getFrame() * framePeriod / 1000.0, run.getScore());
    }
};

}  // namespace

TEST_F(LevelCompletion, Tutorial)
{
    expectFinished("tuto", 240000, TutorialSinger());
}

TEST_F(LevelCompletion, CalmBay)
{
    expectFinished("1-baie", 150000, VoyageSinger(1975));
}

TEST_F(LevelCompletion, Reef)
{
    expectFinished("2-recif", 180000, VoyageSinger(3420));
}

TEST_F(LevelCompletion, Pirates)
{
    expectFinished("3-pirates", 180000, VoyageSinger(3870));
}

TEST_F(LevelCompletion, StormComboChallenge)
{
    expectFinished("4-tempete", 120000, ComboSinger());
}
