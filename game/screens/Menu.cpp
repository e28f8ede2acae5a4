/*
 * Keeps a vertical list of text lines, moves a choice along it and runs the chosen line's callback
 * about half a second after it is taken. press() moves the choice or stamps activationTime;
 * update() then colours and places the lines, marks and cursor, and fires the action once the wait
 * is over. With a window set, only part of the list shows, and the window follows the choice
 * whenever the shown lines are collected.
 */
#include "game/screens/Menu.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameClock.h"
#include "engine/sound/PitchedSound.h"
#include "game/world/Essence.h"

namespace {

const Color normalInk(0.105f, 0.274f, 0.482f, 1);
const Color selectedInk(0.627f, 0.75f, 0.86f, 1);
// Right of the longest level name, inside the parchment; level with the middle of the text.
constexpr float markDx = 415;
constexpr float markDy = 40;

std::unique_ptr<Sound> menuSound(const char* path)
{
    auto sound = std::make_unique<PitchedSound>(path, false);
    sound->setVolume(0.3f);
    return sound;
}

} // namespace

MenuItem::MenuItem(const std::string& text, int size, bool disabled, Action action, void* arg1, void* arg2,
                   void* arg3)
    : label("./res/fonts/4990810_.ttf", text, size, TextPicture::Blended, normalInk, 0, 0, Color()),
      labelGraphic({}, GraphicProperties(), nullptr), disabled(disabled), action(action),
      actionArgs{arg1, arg2, arg3}
{
    label.getProperties().setAlpha(disabled ? 0.5f : 1.0f);
    labelGraphic.addPicture(&label);
    setGraphic(&labelGraphic);
}

MenuItem::MenuItem(const MenuItem& other)
    : TidalGameObject(other), label(other.label), labelGraphic({}, GraphicProperties(), nullptr),
      selected(other.selected), disabled(other.disabled), action(other.action),
      actionArgs{other.actionArgs[0], other.actionArgs[1], other.actionArgs[2]}
{
    // The copy renders its own texture: two lines must never release each other's.
    label.setText(other.label.getText());
    // The graphic refers to a label by address, so the copy gets its own label here. The original
    // may be a temporary, as with items passed straight to addItem().
    labelGraphic.addPicture(&label);
    setGraphic(&labelGraphic);
}

MenuItem::~MenuItem()
{
    label.unloadTexture();
}

void MenuItem::setSelected(bool flag)
{
    // Menu::update() calls this for each line on every update, so an unchanged flag returns before
    // the label is touched.
    if (flag == selected)
        return;
    selected = flag;
    label.setTextColor(selected ? selectedInk : normalInk);
}

void MenuItem::invalidate()
{
    label.unloadTexture();
    label.setText(label.getText());
}

void MenuItem::fire()
{
    if (action)
        action(actionArgs[0], actionArgs[1], actionArgs[2]);
}

void MenuItem::update(uint32_t ticks)
{
    if (label.isDirty()) {
        label.unloadTexture();
        label.render();
    }
    TidalGameObject::update(ticks);
}

Menu::Mark::Mark(bool up) : graphic({}, GraphicProperties(), nullptr)
{
    // The sign of the tip turns the same shape over: for up, the base lies at y -9 and the tip at
    // 9. The tip is given twice to make four corners out of a triangle.
    const float tip = up ? 9 : -9;
    arrow.setPolygon(Polygon({{-10, -tip}, {10, -tip}, {0, tip}, {0, tip}}));
    arrow.setFillColor(selectedInk);
    arrow.setLineColor(normalInk);
    graphic.addPicture(&arrow);
    object.setGraphic(&graphic);
}

Menu::Menu(float spacing, float cursorDx, float cursorDy)
    : lineSpacing(spacing), cursorOffset{cursorDx, cursorDy},
      moveSound(menuSound("./res/snd/menu/menu_move.wav")), popSound(menuSound("./res/snd/menu/menu_pop.wav"))
{
    // end() stands for no choice: getCurrentIndex() then gives -1 and update() leaves the cursor
    // alone.
    current = items.end();
    newCursor();
}

Menu::~Menu() = default;

void Menu::addItem(const MenuItem& item)
{
    items.push_back(item);
    // Each added line puts the choice back on the first one.
    current = items.begin();
}

void Menu::clear()
{
    items.clear();
    // Clearing the list invalidates the old iterator, so it must be set again before anything uses
    // it.
    current = items.end();
    firstShown = 0;
}

void Menu::setWindow(int rows, int tail)
{
    windowRows = rows;
    tailLines = tail;
}

// How many lines scroll through the window; the tail always shows.
int Menu::windowed() const
{
    // Stays at 0 while the list holds fewer lines than the tail, as it does while a page is being
    // filled.
    return std::max(0, static_cast<int>(items.size()) - tailLines);
}

bool Menu::showsMoreBelow() const
{
    return windowRows > 0 && firstShown + windowRows < windowed();
}

// Moves the window just far enough to hold the choice: with 4 rows, firstShown 0 and a choice at
// index 4, firstShown becomes 4 - 4 + 1 = 1. A choice in the tail leaves the window where it is,
// and windowRows 0 means there is no window.
void Menu::followCurrent()
{
    const int i = getCurrentIndex();
    if (windowRows <= 0 || i < 0 || i >= windowed())
        return;
    if (i < firstShown)
        firstShown = i;
    else if (i >= firstShown + windowRows)
        firstShown = i - windowRows + 1;
}

std::vector<MenuItem*> Menu::getShownItems()
{
    followCurrent();
    std::vector<MenuItem*> shown;
    int i = 0;
    for (auto it = items.begin(); it != items.end(); ++it, ++i)
        if (windowRows <= 0 || i >= windowed() || (i >= firstShown && i < firstShown + windowRows))
            shown.push_back(&*it);
    return shown;
}

void Menu::drawMark(Mark& mark, const MenuItem& line, uint32_t ticks)
{
    const Position* at = line.getPosition();
    mark.object.setPosition(Position(at->x + markDx, at->y + markDy));
    mark.object.update(ticks);
}

int Menu::getCurrentIndex() const
{
    int i = 0;
    for (auto it = items.begin(); it != items.end(); ++it, ++i)
        if (it == std::list<MenuItem>::const_iterator(current))
            return i;
    return -1;
}

void Menu::select(bool forward)
{
    // The choice must not move while an action is pending, or update() would fire another line
    // than the one taken.
    if (activationTime >= 0 || items.empty())
        return;
    auto move = [&] {
        if (forward) {
            ++current;
            if (current == items.end())
                current = items.begin();
        } else {
            if (current == items.begin())
                current = items.end();
            --current;
        }
    };
    move();
    // One extra step passes a disabled line: going down from "Nouveau joueur" with "Continuer une
    // partie" disabled lands on "Credits".
    if (current->isDisabled())
        move();
    newCursor();
    moveSound->play();
}

void Menu::selectNext()
{
    select(true);
}

void Menu::selectPrevious()
{
    select(false);
}

void Menu::activate()
{
    if (cursor)
        cursor->setState(3);
    // Only starts the wait; update() runs the action. Taking the line again during the wait starts
    // it anew.
    activationTime = GameClock::now();
    popSound->play();
}

bool Menu::press(int key)
{
    switch (key) {
    case SDLK_UP: selectPrevious(); return true;
    case SDLK_DOWN: selectNext(); return true;
    case SDLK_RETURN:
    case SDLK_SPACE: activate(); return true;
    default: return false;
    }
}

void Menu::newCursor()
{
    // The shift by 0, 1 or 2 gives 1, 2 or 4.
    cursor = std::make_unique<Essence>(1 << (std::rand() % 3));
    cursor->setState(2);
    needsRender = true;
}

void Menu::update(uint32_t ticks)
{
    TidalGameObject::update(ticks);
    const Position origin = getPosition() ? *getPosition() : Position();
    // Comes before the lines are updated, so a label made dirty by its new colour is rendered in
    // the same pass.
    for (auto it = items.begin(); it != items.end(); ++it)
        it->setSelected(it == current);
    const std::vector<MenuItem*> shown = getShownItems();
    for (size_t row = 0; row < shown.size(); ++row) {
        shown[row]->setPosition(Position(origin.x, origin.y - row * lineSpacing));
        shown[row]->update(ticks);
    }
    if (showsMoreAbove())
        drawMark(moreAbove, *shown.front(), ticks);
    // The tail follows the window in `shown`, so the window's last row is at windowRows - 1, not
    // at the back.
    if (showsMoreBelow())
        drawMark(moreBelow, *shown[windowRows - 1], ticks);
    if (cursor && current != items.end()) {
        // Reads the position set in the loop above, so it must come after it. The choice is among
        // the placed lines because getShownItems() has moved the window to it.
        const Position* line = current->getPosition();
        cursor->setPosition(Position(line->x + cursorOffset[0], line->y + cursorOffset[1]));
        cursor->update(ticks);
    }
    // A line taken at 10000 fires on the first update with ticks above 10500.
    if (activationTime > 0 && activationTime + 500 < static_cast<int64_t>(ticks)) {
        // Reset before the action runs, so the line fires once and the action finds nothing
        // pending.
        activationTime = -1;
        if (current != items.end())
            current->fire();
    }
    if (needsRender) {
        for (MenuItem& item : items)
            item.invalidate();
        needsRender = false;
    }
}
