/*
 * Lines collected essences up in six places, finds the combos among them and turns each into
 * points, a rising text and a trail of bursting essences. An added essence flies in until
 * updatePlaces parks it and passes its type to arrive, which scores a combo that has ended.
 * Scoring moves essences from slots to scored, where updateScored plays them out and deletes them.
 * Free places stay together at the entry end of slots; add, farEndTypes and scoreCombo rely on
 * that.
 */
#include "game/world/EssenceCombo.h"

#include <algorithm>
#include <iterator>

#include "engine/core/GameClock.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/TextPicture.h"
#include "engine/sound/PitchedSound.h"
#include "game/world/Essence.h"
#include "game/world/Level.h"
#include "game/world/Score.h"

namespace {

const Position splinePoints[] = {{470, 78}, {520, 98}, {595, 78}, {635, 83}};
constexpr float growStep = 0.05f;
// The bubble of the essence cells is 78 pixels across with its ink: at this size it fills one
// place of the row without touching its neighbours, which the flight parks 30 to 35 apart.
constexpr float parkedSize = 0.38f;
constexpr int burstStagger = 100;
constexpr float exitX = 417;
constexpr float exitStep = 5;
constexpr float exitTop = 85;
constexpr float shrinkStep = 0.1f;
constexpr float shrinkTurn = -45;
constexpr float textRise = 1.5f;
constexpr float textFade = 0.0225f;
// Above 1, so that a new points text stays fully visible for a while before it fades.
constexpr float textStartOpacity = 1.5f;

float& xScaleOf(Essence& e) { return e.getGraphic()->getProperties().getScale().x; }
float& yScaleOf(Essence& e) { return e.getGraphic()->getProperties().getScale().y; }

} // namespace

EssenceCombo::EssenceCombo()
    : slots(placeCount, nullptr),
      popSound(std::make_unique<PitchedSound>("./res/snd/pop.wav", false)),
      ownGraphic(std::make_unique<Graphic>(std::list<Picture*>(), GraphicProperties(), nullptr))
{
    ownGraphic->getProperties().setPosition(370, 75);
    setGraphic(ownGraphic.get());
    spline.setPoints(splinePoints, 4);
    spline.setSpeed(-5);
}

// Whatever is still in the bar belongs to nobody else once the level goes: the essences in
// its places and on their way out, and the points texts.
EssenceCombo::~EssenceCombo()
{
    for (GameObject* child : getChildren())
        if (child->getClassName() == "Essence")
            delete child;
    for (TextPicture* text : texts)
        delete text;
}

// With a spacing of 165 the places stand 33 apart: place 5 at x 460, place 0 at 460 + 5 * 33 =
// 625.
float EssenceCombo::placeX(int i) const
{
    return static_cast<float>(460 + (placeCount - 1 - i) * spacing * 0.2);
}

bool EssenceCombo::isEmpty() const
{
    for (Essence* e : slots)
        if (e)
            return false;
    return true;
}

void EssenceCombo::add(Essence* essence)
{
    bool placed = false;
    // The search starts at the far end. base() is the spot just after the free place found, so
    // inserting there and dropping the front entry, itself free, puts the essence in that place
    // and keeps six entries.
    for (auto place = slots.rbegin(); place != slots.rend(); ++place)
        if (!*place) {
            slots.insert(place.base(), essence);
            slots.pop_front();
            placed = true;
            break;
        }
    if (!placed) {
        // A full bar pushes its oldest essence out of the places; it stays where it is drawn.
        slots.push_front(essence);
        slots.pop_back();
    }
    addChild(essence);
    essence->setPosition(splinePoints[3]);
    if (Graphic* g = essence->getGraphic())
        g->getProperties().setScale(0, 0);
    essence->setState(Essence::Flying);
}

std::vector<int> EssenceCombo::farEndTypes() const
{
    std::vector<int> types;
    for (auto place = slots.rbegin(); place != slots.rend() && *place; ++place)
        types.push_back((*place)->getType());
    return types;
}

// Counts the essences from the far end that belong to the combo in c, while runs holds the element
// of each run. A second run counts only once a third one starts: 1, 1, 2, 1 stops at the last 1
// with c still 2, but 1, 1, 2, 4 gives 4.
int EssenceCombo::measureCombo(const std::vector<int>& types)
{
    std::vector<int> runs;
    int c = 0;
    int k = 0;
    for (int t : types) {
        if (k == placeCount)
            break;
        ++k;
        const size_t n = runs.size();
        if (n == 0) {
            runs.push_back(t);
            c = k;
        } else if (n == 1) {
            if (t == runs[0])
                c = k;
            else
                runs.push_back(t);
        } else if (n == 2) {
            if (t == runs[0])
                break;
            if (t != runs[1]) {
                runs.push_back(t);
                c = k;
            }
        } else {
            if (t == runs[n - 2])
                break;
            if (t != runs[n - 1])
                runs.push_back(t);
            c = k;
        }
    }
    // Six count as six only when every essence differs from its neighbour.
    if (c != static_cast<int>(runs.size()) && c >= placeCount)
        c = placeCount - 1;
    return c;
}

int EssenceCombo::pointsFor(const std::vector<int>& types, int& length)
{
    int n = std::min(length, static_cast<int>(types.size()));
    double sum = 0;
    int runs = 1;
    if (n - 1 > 0) {
        for (int i = 0; i + 1 < n; ++i) {
            if (types[i] != types[i + 1]) {
                sum += 1.5;
                ++runs;
            } else {
                sum += 1;
            }
        }
        if (runs == 2) {
            // The last essence alone started a second run: it waits for the next combo.
            sum -= 0.5;
            // For 1, 1, 2 the sum is 2.5 - 0.5 = 2 and n becomes 2: 800 points, the same as for 1,
            // 1 alone.
            --n;
        } else if (runs == 1) {
            sum += 1;
        }
    } else {
        sum = 1;
    }
    length = n;
    return static_cast<int>(n * n * sum * 100);
}

Color EssenceCombo::pointsColor(int points)
{
    if (points >= 27000)
        return Color(0.94f, 0.89f, 0.15f, 1);
    if (points >= 10000)
        return Color(0.93f, 0.33f, 0.09f, 1);
    if (points >= 5000)
        return Color(0.10f, 0.87f, 0.08f, 1);
    return Color(1, 1, 1, 1);
}

void EssenceCombo::closeCombo()
{
    comboLength = measureCombo(farEndTypes());
}

int EssenceCombo::computePoints()
{
    return pointsFor(farEndTypes(), comboLength);
}

void EssenceCombo::scoreCombo()
{
    // computePoints may shorten comboLength, so it has to run before the loop below takes that
    // many essences out.
    const int points = computePoints();
    auto* text = new TextPicture("./res/fonts/BUDHAND2.TTF", "+" + std::to_string(points), 30,
                                 TextPicture::Solid, pointsColor(points), 0, 0, Color());
    text->getProperties().setAlpha(textStartOpacity);
    texts.push_back(text);
    Level::getInstance()->getScore()->add(points);

    for (int i = 0; i < comboLength; ++i) {
        if (slots.back())
            scored.push_back(slots.back());
        // For each essence taken at the back a null goes in at the front, so the list keeps six
        // places and the rest move up to the far end.
        slots.pop_back();
        slots.push_front(nullptr);
    }
    // What stays is counted again as the start of the next combo, flying essences included.
    comboLength = 0;
    currentType = previousType = -1;
    for (int t : farEndTypes()) {
        if (t != currentType) {
            previousType = currentType;
            currentType = t;
        }
        ++comboLength;
    }
    scoreTicks = GameClock::now();
}

// Going back to previousType or reaching six ends the combo; anything else extends it. After 1, 1,
// 2 a further 1 ends it: closeCombo measures 2, those two are scored, and 2, 1 stay as the start
// of the next. The running count only decides when to score, as closeCombo overwrites it.
bool EssenceCombo::arrive(int type)
{
    if (comboLength <= 0) {
        comboLength = 1;
        currentType = type;
        return false;
    }
    if (type == currentType || type != previousType) {
        ++comboLength;
        if (type != currentType) {
            previousType = currentType;
            currentType = type;
        }
        if (comboLength < placeCount)
            return false;
    }
    closeCombo();
    scoreCombo();
    return true;
}

void EssenceCombo::updatePlaces()
{
    // A copy, because arrive can reach scoreCombo, which changes slots. The index no longer fits
    // the places after that, so the loop ends there.
    const std::list<Essence*> places = slots;
    int i = 0;
    for (auto place = places.begin(); place != places.end(); ++place, ++i) {
        Essence* e = *place;
        if (!e || !e->getGraphic() || !e->getPosition())
            continue;
        if (xScaleOf(*e) < parkedSize) {
            xScaleOf(*e) = std::min(xScaleOf(*e) + growStep, parkedSize);
            yScaleOf(*e) = xScaleOf(*e);
        }
        // Also true for a parked essence whose place moved left after scoring: it takes the spline
        // again but keeps its Parked state, so it does not arrive twice.
        if (placeX(i) < e->getPosition()->x) {
            e->setMovement(&spline);
            continue;
        }
        e->setMovement(nullptr);
        if (e->getState() == Essence::Flying) {
            e->setState(Essence::Parked);
            if (arrive(e->getType()))
                break;
        }
    }
}

void EssenceCombo::updateScored(uint32_t ticks)
{
    // Signed, so that ticks older than scoreTicks give a negative number instead of a huge one,
    // and nothing bursts yet.
    const int32_t sinceScoring = static_cast<int32_t>(ticks - scoreTicks);
    int delay = 0;
    for (auto it = scored.begin(); it != scored.end(); delay += burstStagger) {
        Essence* e = *it;
        if (delay < sinceScoring && e->getState() != Essence::Bursting) {
            e->setState(Essence::Bursting);
            popSound->play();
        }
        Position& p = *e->getPosition();
        // Three stretches by x: along the spline down to 470, straight left by 5 a frame to 417,
        // then turning and shrinking. The scale goes from 0.38 over 0.28, 0.18 and 0.08 to just
        // below 0, and the next frame deletes the essence.
        if (splinePoints[0].x < p.x) {
            e->setMovement(&spline);
        } else if (p.x > exitX) {
            e->setMovement(nullptr);
            p.translate(-exitStep, 0);
        } else {
            if (p.y < exitTop)
                p.translate(0, exitStep);
            if (xScaleOf(*e) > 0) {
                const float shrunk = xScaleOf(*e) - shrinkStep;
                e->getGraphic()->getProperties().setScale(shrunk, shrunk);
                e->getGraphic()->getProperties().getRotation().rotate(shrinkTurn);
            } else {
                // Taken out of the children first, so that no pointer to the deleted essence stays
                // there.
                removeChild(e);
                delete e;
                it = scored.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void EssenceCombo::updateTexts()
{
    // Emptied before any text is deleted, so that the graphic keeps no pointer to a deleted one;
    // the surviving texts are added again below.
    ownGraphic->getPictures().clear();
    for (auto it = texts.begin(); it != texts.end();) {
        if ((*it)->getProperties().getAlpha() > 0) {
            if ((*it)->isDirty())
                (*it)->render();
            ++it;
            continue;
        }
        delete *it;
        it = texts.erase(it);
    }
    stackTexts();
    for (TextPicture* text : texts) {
        GraphicProperties& p = text->getProperties();
        p.getPosition().translate(0, textRise);
        p.setAlpha(p.getAlpha() - textFade);
        ownGraphic->addPicture(text);
    }
}

// Combos scored close together (the end of a level scores several in one frame) would print
// their points over each other: each older text keeps at least a line above the newer one.
void EssenceCombo::stackTexts()
{
    // Going from the newest back lets a push carry on: three texts at y 0, each 30 high, end at 0,
    // 30 and 60.
    for (auto newer = texts.rbegin(); newer != texts.rend(); ++newer) {
        auto older = std::next(newer);
        if (older == texts.rend())
            break;
        const float floor = (*newer)->getProperties().getPosition().y + (*newer)->getTextHeight();
        Position& p = (*older)->getProperties().getPosition();
        if (p.y < floor)
            p.y = floor;
    }
}

void EssenceCombo::update(uint32_t ticks)
{
    updatePlaces();
    updateScored(ticks);
    updateTexts();
    TidalGameObject::update(ticks);
}
