/*
 * Drives a real play screen through a level with no player at hand: each frame it asks a singer
 * callback for a voice and a key, feeds them in, draws, and moves a virtual clock on by 33 ms. The
 * singer's helpers read the shared Level and GameManager singletons, so they are meant to be
 * called while play() has its screen up. Steering keeps a little state between frames to space out
 * its waves. On the microphone path the voice is built as samples, with phase and level carried
 * from one frame to the next. Play stops when the screen gives way to another state or the frames
 * run out.
 */
#include "LevelRun.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameManager.h"
#include "engine/graphics/Shape.h"
#include "engine/sound/audio/Mixer.h"
#include "engine/sound/audio/System.h"
#include "engine/sound/audio/VoiceConditioner.h"
#include "game/data/UserProfile.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Essence.h"
#include "game/world/HeroBoat.h"
#include "game/world/Level.h"
#include "game/world/Score.h"
#include "game/world/TextGameObject.h"
#include "game/world/Timer.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"

namespace {

// The game takes its time from SDL; this program keeps that clock, so that every frame
// sees 33 ms go by however fast it runs.
uint32_t virtualTicks = 100000;

// One frame of sound at 30 frames per second, and the width of one spectrum bin.
constexpr std::size_t frameSamples = audio::Mixer::sampleRate / 30;
// About 2.93 Hz, so the calibrated bins 45 and 130 stand for roughly 131.8 Hz and 380.9 Hz.
constexpr double binHz = 48000.0 / 16384.0;
// A sung vowel: the fundamental carries the pitch, the overtones fall away.
constexpr std::array<float, 5> partials = {1.0f, 0.5f, 0.35f, 0.2f, 0.12f};

} // namespace

// Carries SDL's own name and C linkage so that calls to it resolve here. The value moves at the
// end of runFrame, so all code within one frame reads the same time.
extern "C" Uint32 SDL_GetTicks(void)
{
    return virtualTicks;
}

namespace sight {

Position boatPosition()
{
    return *Level::getInstance()->getHeroBoat()->getPosition();
}

bool pageWaitsForKey()
{
    // The first shown page with a successor settles the answer: if its text is still moving the
    // result is false, and later triggers are not looked at.
    for (TidalTrigger* t : Level::getInstance()->getTriggers())
        if (t->getType() == "TidalTextTrigger" && t->isTriggered() && t->getActivity() && !t->getNextTriggerId().empty())
            return Level::getInstance()->getTextGameObject()->isAtRest();
    return false;
}

std::vector<Essence*> floatingEssences(int type)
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

// Null for an empty list; on a tie the earlier essence stays.
Essence* nearest(const std::vector<Essence*>& essences, float x)
{
    Essence* best = nullptr;
    for (Essence* e : essences)
        if (!best || std::fabs(e->getPosition()->x - x) < std::fabs(best->getPosition()->x - x))
            best = e;
    return best;
}

bool stillObstacleAhead(float bx, float target)
{
    return obstacleAhead(bx, target, false);
}

bool obstacleAhead(float bx, float target, bool floating)
{
    for (TidalGameObject* actor : Level::getInstance()->getActors())
        if (actor->getClassName() == "Obstacle" && (floating || !actor->getMovement())) {
            const float x = actor->getPosition()->x;
            // The product is positive when the obstacle and the target lie on the same side of the
            // boat: boat 500, target 900, obstacle 700 gives 400 * 200. The target's own distance
            // is not compared, so an obstacle just past it counts too, and a target equal to bx
            // finds nothing.
            if ((target - bx) * (x - bx) > 0 && std::fabs(x - bx) < 320)
                return true;
        }
    return false;
}

bool nearestGoal(float bx, float& x)
{
    bool found = false;
    for (TidalTrigger* t : Level::getInstance()->getTriggers()) {
        if (t->getType() != "TidalTrigger" || !t->hasZone() || !t->getActivity() || !t->getShape())
            continue;
        for (const Polygon& zone : t->getShape()->getPolygons()) {
            const std::vector<Position>& points = zone.getVertices();
            if (points.empty())
                continue;
            float low = points.front().x, high = points.front().x;
            for (const Position& p : points) {
                low = std::min(low, p.x);
                high = std::max(high, p.x);
            }
            // For a zone from 1000 to 1400, a boat at 600 is sent to 1040, while a boat at 1200 is
            // already inside and gets its own position back.
            const float middle = std::clamp(bx, low + 40, high - 40);
            // Testing found first keeps x from being read before a zone has set it; x is left
            // untouched when there is no goal.
            if (!found || std::fabs(middle - bx) < std::fabs(x - bx))
                x = middle;
            found = true;
        }
    }
    return found;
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
    // The fallback covers an empty value alone; text that is not a number reads as 0.
    return value.empty() ? fallback : static_cast<float>(std::atof(value.c_str()));
}

bool singForDetector(Voice& voice)
{
    const TidalTrigger* detector = watching("WaveDetectTrigger");
    if (!detector)
        return false;
    voice.singing = true;
    voice.xRatio = (property(*detector, "xMin", 0) + property(*detector, "xMax", 1)) / 2;
    // Aims 0.1 above the lower edge but no quieter than 0.3, and the upper edge has the last word:
    // 0.5 to 0.8 gives 0.6, no limits at all gives 0.3, and a yMax of 0.2 gives 0.2.
    voice.yRatio = std::min(std::max(property(*detector, "yMin", 0) + 0.1f, 0.3f), property(*detector, "yMax", 1));
    return true;
}

void view(float& left, float& width)
{
    Position corner;
    float height = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(corner, width, height);
    left = corner.x;
}

} // namespace sight

bool Reader::turnPage(Voice& voice)
{
    if (!sight::pageWaitsForKey()) {
        waited = 0;
        return false;
    }
    // With the usual 60 reading frames the key goes down on the 61st call in a row. The count then
    // restarts, so a page that stays up gets another key after the same wait.
    if (++waited > readingFrames) {
        voice.key = true;
        waited = 0;
    }
    return true;
}

bool answerScript(Reader& reader, Helm& helm, Voice& voice)
{
    if (reader.turnPage(voice))
        return true;
    if (!sight::singForDetector(voice))
        return false;
    // The detector's song raises a wave unrelated to the helm's side, so steering must pass
    // through its quiet frames again before it sings.
    helm.reset();
    return true;
}

// Side is 1 for right, -1 for left and 0 within 40 units of the target. Any change of side,
// arrival included, first costs 18 silent calls, about 0.6 s. If the old side comes back during
// that wait, singing resumes at once and the count is cleared.
Voice Helm::steer(float targetX, float waveHeight, float behind)
{
    const float bx = sight::boatPosition().x;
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
    float left = 0, width = 0;
    sight::view(left, width);
    Voice voice;
    voice.singing = true;
    // A voice only ever aims inside the view.
    voice.xRatio = std::clamp((bx - side * waveHeight * behind - left) / width, 0.0f, 1.0f);
    voice.yRatio = waveHeight / Level::getInstance()->getHeight();
    return voice;
}

// Presses or releases the key the singer uses.
static void pushKey(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_SPACE;
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&event);
}

// A limit of 60000 ms gives (60000 + 8000) / 33 = 2060 frames.
LevelRun::LevelRun(const std::string& file, int timeLimitMs, VoicePath path, float loudest)
    : file(file), frames((timeLimitMs + endingMs) / static_cast<int>(framePeriod)), path(path), loudest(loudest)
{
}

// Defaulted here because the header merely forward-declares VoiceConditioner, and unique_ptr needs
// the complete type to delete it.
LevelRun::~LevelRun() = default;

bool LevelRun::play(const Singer& singer, const std::function<void(const std::string&)>& snapshot)
{
    GameManager* manager = GameManager::getInstance();
    if (path == VoicePath::Microphone) {
        sound = manualSoundSystem();
        conditioner = std::make_unique<audio::VoiceConditioner>(sound->getMixer(), 0.0f);
    }
    Position origin(0, 0);
    manager->setZoom(1, 1, origin);
    manager->setCamera(0, 0);
    const UserProfile profile("Essai", lowest, highest, loudest);
    Level::getInstance()->setReturnScreen(&menu);
    screen = new PlayScreen(file, &profile);
    manager->changeState(screen);
    bool keyDown = false;
    for (frame = 0; frame < frames && !left; ++frame) {
        // The result is noted before the screen updates again, while the level can still be read;
        // from then on the singer is no longer asked.
        noteTheEnd();
        Voice voice = screen->isEnded() ? Voice{} : singer(*this);
        voice.singing = voice.singing && screen->isVoiceInputOn();
        if (keyDown)
            pushKey(SDL_KEYUP);
        // A press lasts one frame, and a request made in the releasing frame is dropped: three
        // requests in a row give down, up, down.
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
    // A screen still in place when the frames ran out is deleted here; one that handed over has
    // left this object's care.
    if (!left)
        delete screen;
    return left && won;
}

void LevelRun::noteTheEnd()
{
    if (ended || !screen->isEnded())
        return;
    ended = true;
    endFrame = frame;
    const Timer* timer = Level::getInstance()->getTimer();
    // A level without a countdown counts as won once it ends; one with a countdown needs time left
    // on it.
    won = timer->getDuration() <= 0 || timer->getValue() > 0;
    timerMs = std::max(timer->getDuration(), 0);
    timeLeft = timerMs > 0 ? timer->getValue() : -1;
    score = Level::getInstance()->getScore()->getValue();
}

// The voice's RMS level in dB under full scale that the capture reads as `loudness`.
static float levelFor(float loudness)
{
    // Bisection, which relies on loudness rising with the level. A loudness out of reach settles
    // at the nearer end of the range.
    float low = audio::VoiceConditioner::floorDb, high = 0;
    for (int i = 0; i < 30; ++i) {
        const float mid = (low + high) / 2;
        (audio::VoiceConditioner::loudness(mid) < loudness ? low : high) = mid;
    }
    return (low + high) / 2;
}

// A frame's worth of the voice reaches the microphone: the pitch asked for across the
// calibrated range, at the level the capture reads as the loudness asked for, gliding from
// the last frame's level.
void LevelRun::sing(const Voice& voice)
{
    const double bin = lowest + std::clamp(voice.xRatio, 0.0f, 1.0f) * (highest - lowest);
    // Phase advance per sample: an xRatio of 0.5 gives bin 87.5, about 256 Hz.
    const double step = 2 * M_PI * bin * binHz / audio::Mixer::sampleRate;
    // A sine of amplitude p has a mean square of p * p / 2, so these partials sum to an RMS near
    // 0.845. Dividing by it makes the whole voice, not its fundamental, meet the wanted level.
    static const float partialsRms = [] {
        float sum = 0;
        for (float p : partials)
            sum += p * p / 2;
        return std::sqrt(sum);
    }();
    const float target =
        voice.singing && voice.yRatio > 0 ? std::pow(10.0f, levelFor(voice.yRatio) / 20.0f) / partialsRms : 0.0f;
    std::array<int16_t, frameSamples> samples{};
    for (std::size_t i = 0; i < frameSamples; ++i) {
        const float a = amplitude + (target - amplitude) * static_cast<float>(i) / frameSamples;
        double s = 0;
        for (std::size_t k = 0; k < partials.size(); ++k)
            s += partials[k] * std::sin(phase * static_cast<double>(k + 1));
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(a * s, -1.0, 1.0) * 32767.0));
        // Wrapping at a full turn is inaudible because each overtone is a whole multiple of the
        // fundamental.
        phase = std::fmod(phase + step, 2 * M_PI);
    }
    // The next frame's glide starts where this one ended, so the level does not jump and silence
    // is reached by a fade.
    amplitude = target;
    conditioner->hear(samples.data(), samples.size());
    sound->advance(samples.size());
}

// The game's frame. Frames are drawn small, for speed, except those kept as pictures:
// the projection is the same, only fewer pixels are filled.
void LevelRun::runFrame(const Voice& voice, bool fullSize)
{
    const int shrink = fullSize ? 1 : 4;
    glViewport(0, 0, GlContextTest::width / shrink, GlContextTest::height / shrink);
    GameManager* manager = GameManager::getInstance();
    if (path == VoicePath::Microphone) {
        // Called for a silent voice too, since the fade and the audio clock must go on.
        sing(voice);
        screen->update();
    } else if (voice.singing) {
        screen->frameUpdate(true, voice.xRatio, voice.yRatio);
    } else {
        screen->update();
    }
    // Compared before deleteDisposedStates runs; once true, play() stops and does not touch the
    // screen again.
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

void LevelRun::trace(const Voice& voice) const
{
    // One line every 15 frames, about half a second, when LEVEL_TRACE is set to any value; it
    // shows the state before this frame's voice acts.
    if (!std::getenv("LEVEL_TRACE") || frame % 15 != 0)
        return;
    std::string watchers;
    for (TidalTrigger* t : Level::getInstance()->getTriggers())
        if (t->isTriggered() && t->getActivity())
            watchers += " " + t->getId();
    const Position boat = sight::boatPosition();
    std::printf("frame %d: boat %.0f, %.0f; %s %.2f, %.2f%s; score %d; watching%s\n", frame, boat.x, boat.y,
                voice.singing ? "sings" : "quiet", voice.xRatio, voice.yRatio, voice.key ? "; key" : "",
                Level::getInstance()->getScore()->getValue(), watchers.c_str());
}
