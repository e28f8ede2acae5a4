#include "game/screens/Menu.h"

#include <SDL/SDL.h>

#include <cstdlib>

#include "engine/sound/PitchedSound.h"
#include "game/world/Essence.h"

namespace {

const Color normalInk(0.105f, 0.274f, 0.482f, 1);
const Color selectedInk(0.627f, 0.75f, 0.86f, 1);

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
    labelGraphic.addPicture(&label);
    setGraphic(&labelGraphic);
}

MenuItem::~MenuItem()
{
    label.unloadTexture();
}

void MenuItem::setSelected(bool flag)
{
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

Menu::Menu(float spacing, float cursorDx, float cursorDy)
    : lineSpacing(spacing), cursorOffset{cursorDx, cursorDy},
      moveSound(menuSound("./res/snd/menu/menu_move.wav")), popSound(menuSound("./res/snd/menu/menu_pop.wav"))
{
    current = items.end();
    newCursor();
}

Menu::~Menu() = default;

void Menu::addItem(const MenuItem& item)
{
    items.push_back(item);
    current = items.begin();
}

void Menu::clear()
{
    items.clear();
    current = items.end();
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
    activationTime = SDL_GetTicks();
    popSound->play();
}

void Menu::newCursor()
{
    cursor = std::make_unique<Essence>(1 << (std::rand() % 3));
    cursor->setState(2);
    needsRender = true;
}

void Menu::update(uint32_t ticks)
{
    TidalGameObject::update(ticks);
    const Position origin = getPosition() ? *getPosition() : Position();
    int i = 0;
    for (auto it = items.begin(); it != items.end(); ++it, ++i) {
        it->setSelected(it == current);
        it->setPosition(Position(origin.x, origin.y - i * lineSpacing));
        it->update(ticks);
    }
    if (cursor && current != items.end()) {
        const Position* line = current->getPosition();
        cursor->setPosition(Position(line->x + cursorOffset[0], line->y + cursorOffset[1]));
        cursor->update(ticks);
    }
    if (activationTime > 0 && activationTime + 500 < static_cast<int64_t>(ticks)) {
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
