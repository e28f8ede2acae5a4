/*
 * Gives each essence a layered graphic and sounds taken from one static set of resources. init
 * fills that set and has to run before essences are made; shutdown empties it, and as essences
 * point into its pools, none made earlier may pick a sound afterwards. update measures the
 * distance to the shared listener, which governs the bobbing and, through updateSound, the volume
 * and the crossfade. The loudest volume reached stays in seaDuck until resetSeaDuck.
 */
#include "game/world/Essence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/GameManager.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/Shape.h"
#include "engine/sound/PitchedSound.h"
#include "game/data/SoundPoolSet.h"
#include "game/data/XmlLoader.h"

namespace {

// One set of resources for every essence: the image of all cells, the pools and the
// numbers that tune their sound.
struct Resources {
    bool initialised = false;
    BitmapPicture image{"./res/img/essences/essences.png", GraphicProperties(), nullptr, 0};
    std::vector<int> earthCells, waterCells, airCells;
    std::list<SoundPool> earthPools, waterPools, airPools;
    float pitchRange = 0;
    int crossfadingSpeed = 0;
    float maxDist = 0;
    GameObject* listener = nullptr;
    float seaDuck = 0;
};

Resources& shared()
{
    static Resources resources;
    return resources;
}

constexpr int backCell = 12;
constexpr int frontCell = 13;
constexpr int flyingBackCell = 17;
constexpr int burstCells[] = {17, 18, 19, 20, 21};
// Index of the last entry of burstCells, which update waits for; the two have to change together.
constexpr int burstLastFrame = 4;
constexpr int burstSpeed = 10;
constexpr float cellSize = 100;
constexpr uint32_t soundPeriod = 50;

std::vector<int>& cellsOf(int element)
{
    Resources& r = shared();
    return element == Essence::Earth ? r.earthCells : element == Essence::Water ? r.waterCells
                                                                                : r.airCells;
}

std::list<SoundPool>& poolsOf(int element)
{
    Resources& r = shared();
    return element == Essence::Earth ? r.earthPools : element == Essence::Water ? r.waterPools
                                                                                : r.airPools;
}

// A combined essence shows and sings one of its elements, chosen at random; a mask without
// any element has none (0).
int elementOf(int type)
{
    std::vector<int> elements;
    for (int e : {Essence::Earth, Essence::Water, Essence::Air})
        if (type & e)
            elements.push_back(e);
    if (elements.empty())
        return 0;
    if (elements.size() == 1)
        return elements.front();
    return elements[std::rand() % elements.size()];
}

// The frame goes back to 0 because an index from a longer list may lie past the end of the new
// one.
void showCells(StripedAnimatedBitmapPicture& picture, const int* cells, int count, bool playing)
{
    picture.setFrames(cells, count);
    picture.setFrame(0);
    picture.setPlaying(playing);
}

void prepare(StripedAnimatedBitmapPicture& picture, int cell, float depth)
{
    picture.setBitmap(&shared().image);
    picture.setWidth(cellSize);
    picture.setHeight(cellSize);
    showCells(picture, &cell, 1, false);
    picture.getProperties().setDepth(depth);
}

// Moves the pools out of the set, which init drops afterwards. A missing name gives an empty list,
// and essences of that element then have no pool.
std::list<SoundPool> takePools(SoundPoolSet& set, const char* name)
{
    auto found = set.pools.find(name);
    return found == set.pools.end() ? std::list<SoundPool>() : std::move(found->second);
}

} // namespace

// Before init an essence stays bare, with no graphic, shape or sound. The sound picked at the end
// is not started here: updateSound does that once the listener is in range.
Essence::Essence(int type)
    : back(nullptr, 0, 0, GameManager::getFrameRate(), false, nullptr, 0),
      symbol(nullptr, 0, 0, GameManager::getFrameRate(), false, nullptr, 0),
      front(nullptr, 0, 0, GameManager::getFrameRate(), false, nullptr, 0)
{
    if (!shared().initialised)
        return;
    this->type = type;
    ownGraphic = std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr);
    prepare(back, backCell, 0);
    ownGraphic->addPicture(&back);

    const int element = elementOf(type);
    if (element) {
        const std::vector<int>& cells = cellsOf(element);
        symbolCell = cells[std::rand() % cells.size()];
        // Depth 0.5 puts the symbol between the back at 0 and the front at 1.
        prepare(symbol, symbolCell, 0.5f);
        ownGraphic->addPicture(&symbol);
        // A std::list keeps its elements in place, so a pointer to a pool holds until the lists
        // are cleared.
        std::list<SoundPool>& pools = poolsOf(element);
        if (!pools.empty())
            pool = &*std::next(pools.begin(), std::rand() % pools.size());
    }
    prepare(front, frontCell, 1.0f);
    ownGraphic->addPicture(&front);
    ownGraphic->getProperties().setDepth(0.95f);
    setGraphic(ownGraphic.get());

    ownShape = std::make_unique<Shape>(std::vector<Polygon>{Polygon(
        {{0, -32}, {30, -16}, {30, 16}, {0, 32}, {-30, 16}, {-30, -16}})});
    setShape(ownShape.get());
    setUseGraphicShape(false);

    currentSound = pickSound();
}

Essence::~Essence() = default;

// Bursting runs the same five cells in back and front at 10 frames per second, about half a second
// in all. Flying changes the back alone, and Floating touches no picture.
void Essence::setState(int s)
{
    state = s;
    if (s == Flying) {
        showCells(back, &flyingBackCell, 1, false);
    } else if (s == Bursting) {
        showCells(back, burstCells, 5, true);
        showCells(front, burstCells, 5, true);
        back.setFramesPerSecond(burstSpeed);
        front.setFramesPerSecond(burstSpeed);
    }
}

// Null for an essence without a pool or when the pool yields nothing. A pitch range of 1 or less
// leaves the pitch factor unset.
PitchedSound* Essence::pickSound()
{
    if (!pool)
        return nullptr;
    PitchedSound* pooled = pool->next();
    if (!pooled)
        return nullptr;
    PitchedSound* s = ownInstanceOf(*pooled);
    const float range = shared().pitchRange;
    if (range > 1)
        s->setPitchFactor(SoundPool::pitchFactor(std::rand(), range));
    return s;
}

// Volume, pan and pitch are set per essence, so essences that share a pool each need their own
// instance. The same pooled sound leads to the same instance again, which lets updateSound notice
// that it picked the current one.
PitchedSound* Essence::ownInstanceOf(const PitchedSound& pooled)
{
    std::unique_ptr<PitchedSound>& mine = ownSounds[&pooled];
    if (!mine)
        mine = std::make_unique<PitchedSound>(pooled.getPath(), false);
    return mine.get();
}

float Essence::distanceToListener() const
{
    const GameObject* listener = shared().listener;
    // Infinity exceeds any finite maxDist, so an essence without a position or a listener is
    // silent and does not bob.
    if (!position || !listener || !listener->getPosition())
        return INFINITY;
    return std::sqrt(position->squaredDistance(*listener->getPosition()));
}

void Essence::update(uint32_t ticks)
{
    const float d = distanceToListener();
    // Closeness to the listener: 1 beside it, 0.5 at a distance of 512. It scales both the size of
    // the movement and its pace: from phase 0 at closeness 1, the seventh step passes 2 pi and the
    // phase starts again.
    const float k = (1024 - d) * 0.0009765625f;
    float bob = 0;
    if (state == Floating) {
        if (d <= shared().maxDist) {
            phase += k;
            if (static_cast<double>(phase) > 2 * M_PI)
                phase = 0;
            const float wobble = 0.025f * k;
            back.getProperties().setScale(1 + wobble * std::cos(phase), 1 + wobble * std::sin(phase));
            front.getProperties().setScale(1 + wobble * std::cos(phase), 1 + wobble * std::sin(phase));
            bob = 2 * k * std::cos(phase);
            position->translate(0, bob);
            if (ticks - lastSoundUpdate >= soundPeriod) {
                lastSoundUpdate = ticks;
                updateSound(d);
            }
        } else {
            silence();
        }
    } else if (state == Bursting && back.getFrame() == burstLastFrame) {
        // Back and front play the same cells at the same speed, so the back's frame also tells
        // when to stop the front.
        back.setPlaying(false);
        front.setPlaying(false);
    }
    TidalGameObject::update(ticks);
    // The bob shows only in the drawing: collisions and triggers see the resting place.
    if (bob != 0 && position)
        position->translate(0, -bob);
}

// Chains sounds with a crossfade: as the current one nears its end the next one rises, and their
// two volumes add up to the distance volume. Once the current one has stopped, a playing next
// sound takes its place; otherwise the current one is started, which is also how the first sound
// begins.
void Essence::updateSound(float distance)
{
    if (!currentSound)
        return;
    Resources& r = shared();
    const float volume = distanceVolume(distance, r.maxDist);
    r.seaDuck = std::max(r.seaDuck, volume);
    Position viewOrigin;
    float viewWidth = 0, viewHeight = 0;
    GameManager::getInstance()->getViewRectangle().getBounds(viewOrigin, viewWidth, viewHeight);
    const float pan = screenPan(position->x, viewOrigin.x, viewWidth);

    // Both get the full volume first; during a fade the values set further down replace it.
    for (PitchedSound* s : {currentSound, nextSound})
        if (s) {
            s->setVolume(volume);
            s->setPan(pan);
        }
    if (currentSound->isPlaying()) {
        // Signed: a position read past the end must not look like a long way to go.
        const int64_t remaining =
            int64_t(currentSound->getLength()) - int64_t(currentSound->getPosition());
        // With a crossfadingSpeed of 500 the fade begins when 500 or less remains; 0 turns fading
        // off.
        if (r.crossfadingSpeed <= 0 || remaining > r.crossfadingSpeed)
            return;
        const float fadingOut = crossFadeOut(float(remaining), float(r.crossfadingSpeed), volume);
        if (!nextSound) {
            PitchedSound* picked = pickSound();
            // A pool of one sound cannot fade into itself: that sound simply starts again.
            if (!picked || picked == currentSound)
                return;
            nextSound = picked;
            // Pan and volume are set before play, so the sound does not start with those of an
            // earlier turn.
            nextSound->setPan(pan);
            nextSound->setVolume(volume - fadingOut);
            nextSound->play();
        }
        currentSound->setVolume(fadingOut);
        nextSound->setVolume(volume - fadingOut);
    } else if (nextSound && nextSound->isPlaying()) {
        currentSound = nextSound;
        nextSound = nullptr;
    } else {
        currentSound->play();
    }
}

// currentSound stays chosen, so updateSound can start it again when the listener returns, while a
// half-faded next sound is dropped.
void Essence::silence()
{
    if (currentSound)
        currentSound->stop();
    if (nextSound)
        nextSound->stop();
    nextSound = nullptr;
}

// Each call replaces the listener, while everything else is loaded once until shutdown.
void Essence::init(GameObject* listener, const std::string& poolsPath)
{
    Resources& r = shared();
    r.listener = listener;
    if (r.initialised)
        return;
    r.image.loadTexture();
    r.image.getProperties().setReference(50, 50);
    r.earthCells = {4, 5, 6, 7};
    r.waterCells = {8, 9, 10, 11};
    r.airCells = {0, 1, 2, 3};
    // These zeros stand if the file cannot be read: no pitch change, no fading, and a maxDist of
    // 0, which also stops the bobbing of essences away from the listener.
    r.pitchRange = 0;
    r.crossfadingSpeed = 0;
    r.maxDist = 0;
    std::shared_ptr<SoundPoolSet> set = XmlLoader::loadAs<SoundPoolSet>(poolsPath, DocumentLimits::dataFile);
    if (set) {
        r.pitchRange = set->pitchRange;
        r.crossfadingSpeed = set->crossfadingSpeed;
        r.maxDist = set->maxDist;
        r.earthPools = takePools(*set, "earth");
        r.waterPools = takePools(*set, "water");
        r.airPools = takePools(*set, "air");
    } else {
        Console::print("The essence sound pools " + poolsPath + " could not be read: the essences will be silent.");
    }
    r.initialised = true;
}

// The comparison protects a newer listener: an object that has already been replaced must not
// clear its successor.
void Essence::forgetListener(const GameObject* listener)
{
    if (shared().listener == listener)
        shared().listener = nullptr;
}

void Essence::shutdown()
{
    Resources& r = shared();
    // The next init uploads the image again: its texture would otherwise stay in the GL
    // driver's memory for every level played.
    r.image.unloadTexture();
    r.earthCells.clear();
    r.waterCells.clear();
    r.airCells.clear();
    // The pools own their sounds.
    r.earthPools.clear();
    r.waterPools.clear();
    r.airPools.clear();
    // Most often the level's boat, which goes with the level.
    r.listener = nullptr;
    r.initialised = false;
}

bool Essence::isInitialised() { return shared().initialised; }
float Essence::getSeaDuck() { return shared().seaDuck; }
void Essence::resetSeaDuck() { shared().seaDuck = 0; }
BitmapPicture& Essence::getImage() { return shared().image; }
const std::list<SoundPool>& Essence::getPools(Element element) { return poolsOf(element); }
float Essence::getPitchRange() { return shared().pitchRange; }
int Essence::getCrossfadingSpeed() { return shared().crossfadingSpeed; }
float Essence::getMaxDist() { return shared().maxDist; }
