#include "LevelBot.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "engine/graphics/Shape.h"
#include "game/screens/PlayScreen.h"
#include "game/triggers/TidalTrigger.h"
#include "game/world/Essence.h"
#include "game/world/EssenceCombo.h"
#include "game/world/Level.h"
#include "game/world/Sea.h"
#include "game/world/Wave.h"

using namespace sight;

namespace {

// How far behind or beside the boat an essence still counts as on the way.
constexpr float onTheWay = 150;
// An essence this high above the calm sea is only reached on a wave.
constexpr float highEssence = 105;
// Once the boat is this many of a heavy wave's heights ahead of its crest, it has slid down
// the wave's steep front.
constexpr float footShare = 0.8f;
// How far the eyes make a singer go above or below the loudness meant.
constexpr float maxPush = 0.25f;

// The types of the running combo and of the run before it, -1 when there is none.
void comboRuns(int& current, int& previous)
{
    current = previous = -1;
    for (const Essence* e : Level::getInstance()->getEssenceCombo()->getSlots()) {
        if (!e)
            continue;
        if (current < 0)
            current = e->getType();
        else if (e->getType() != current) {
            previous = e->getType();
            return;
        }
    }
}

} // namespace

LevelBot::LevelBot(const Skill& skill, const VoiceLoudness& voice, unsigned seed)
    : skill(skill), voiceLoudness(voice), random(seed), reader(skill.readingFrames)
{
}

Voice LevelBot::operator()(LevelRun& run)
{
    const Voice meant = decide();
    if (boatPosition().x > Level::getInstance()->getWidth() / 2)
        run.markMidPlay();
    late.push_back(perform(meant));
    if (static_cast<int>(late.size()) <= skill.reactionFrames)
        return {};
    const Voice sung = late.front();
    late.pop_front();
    return sung;
}

Voice LevelBot::decide()
{
    Voice voice;
    if (answerScript(reader, helm, voice))
        return voice;
    const float bx = boatPosition().x;
    float x = bx;
    const Essence* essence = nullptr;
    if (!destination(bx, x, essence))
        return helm.steer(bx);
    if (letGo > 0 || waveAhead(bx, x) || waveLeftBehind(bx, x)) {
        letGo = letGo > 0 ? letGo - 1 : 18;
        return {};
    }
    const float seaLevel = Level::getInstance()->getSea()->getSeaLevel();
    const bool lift = obstacleAhead(bx, x, true) ||
                      (essence && essence->getPosition()->y > seaLevel + highEssence && std::fabs(x - bx) < 300);
    if (lift)
        return helm.steer(x, Helm::bigWave, Helm::closeBehind);
    return helm.steer(x);
}

bool LevelBot::destination(float bx, float& x, const Essence*& essence) const
{
    if (const TidalTrigger* got = watching("GotEssenceTrigger")) {
        const std::string type = got->getProperty("type");
        const int wanted = type == "earth" ? 1 : type == "water" ? 2 : type == "air" ? 4 : 0;
        if ((essence = nearest(floatingEssences(wanted), bx))) {
            x = essence->getPosition()->x;
            return true;
        }
    }
    float goal = bx;
    if (nearestGoal(bx, goal)) {
        essence = bestEssence(bx, std::min(goal, bx - onTheWay), std::max(goal, bx + onTheWay));
        x = essence ? essence->getPosition()->x : goal;
        return true;
    }
    essence = bestEssence(bx, -1e9f, 1e9f);
    if (essence)
        x = essence->getPosition()->x;
    return essence != nullptr;
}

// Near essences first, and among them those that carry the combo on: a new element is best,
// the running one next, and the one before it, which ends the combo, last.
const Essence* LevelBot::bestEssence(float bx, float from, float to) const
{
    int current = -1, previous = -1;
    comboRuns(current, previous);
    const Essence* best = nullptr;
    float bestCost = 0;
    for (const Essence* e : floatingEssences()) {
        const float ex = e->getPosition()->x;
        if (ex < from || ex > to)
            continue;
        const int rank = e->getType() == previous ? 2 : (e->getType() == current ? 1 : 0);
        const float cost = std::fabs(ex - bx) + 400.0f * static_cast<float>(rank);
        if (!best || cost < bestCost) {
            best = e;
            bestCost = cost;
        }
    }
    return best;
}

bool LevelBot::waveAhead(float bx, float targetX) const
{
    const auto* screen = static_cast<const PlayScreen*>(Level::getInstance()->getPlayScreen());
    Wave* wave = screen ? screen->getCurrentWave() : nullptr;
    if (!wave || wave->getState() != Wave::Growing || std::fabs(targetX - bx) < 60)
        return false;
    const float side = targetX > bx ? 1.0f : -1.0f;
    return side * (wave->getPosition().x - bx) > -20;
}

// A heavy wave crawls: once the boat has slid down its front flank to the foot, a singer lets
// it go and raises a new one behind the boat rather than wait for it.
bool LevelBot::waveLeftBehind(float bx, float targetX) const
{
    const auto* screen = static_cast<const PlayScreen*>(Level::getInstance()->getPlayScreen());
    Wave* wave = screen ? screen->getCurrentWave() : nullptr;
    if (!wave || wave->getState() != Wave::Growing || wave->getPosition().y < Wave::heavyHeight)
        return false;
    const float side = targetX > bx ? 1.0f : -1.0f;
    return side * (bx - wave->getPosition().x) > footShare * wave->getPosition().y;
}

// A value that wanders slowly around 0 with the given spread.
float LevelBot::wander(float& value, float spread)
{
    constexpr float keep = 0.95f;
    value = keep * value + spread * std::sqrt(1 - keep * keep) * normal(random);
    return value;
}

Voice LevelBot::perform(const Voice& meant)
{
    Voice voice = meant;
    const float cents = wander(pitchError, skill.pitchCents);
    const float loudness = wander(loudnessError, skill.loudnessSpread);
    if (!voice.singing)
        return voice;
    // Off pitch by a number of cents: the frequency, and so the place across the view.
    const float span = LevelRun::highest - LevelRun::lowest;
    const float bin = (LevelRun::lowest + voice.xRatio * span) * std::pow(2.0f, cents / 1200.0f);
    voice.xRatio = std::clamp((bin - LevelRun::lowest) / span, 0.0f, 1.0f);
    // The eyes set the loudness: a wave lower than meant makes the singer push, a higher one
    // ease off, and a note that raises no wave at all is sung louder and louder.
    const auto* screen = static_cast<const PlayScreen*>(Level::getInstance()->getPlayScreen());
    if (Wave* wave = screen ? screen->getCurrentWave() : nullptr) {
        const float seen = wave->getPosition().y / Level::getInstance()->getHeight();
        push = std::clamp(push + 0.05f * (meant.yRatio - seen), -maxPush, maxPush);
    } else {
        push = std::min(push + 0.003f, maxPush);
    }
    voice.yRatio = voiced((meant.yRatio + push) * std::max(0.2f, 1 + loudness));
    return voice;
}

float LevelBot::voiced(float wanted) const
{
    if (voiceLoudness.flat)
        return voiceLoudness.loudest;
    return std::clamp(wanted, voiceLoudness.softest, voiceLoudness.loudest) - voiceLoudness.under;
}
