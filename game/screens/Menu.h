#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engine/graphics/Graphic.h"
#include "engine/graphics/TextPicture.h"
#include "game/world/TidalGameObject.h"

class Essence;
class Sound;

// One line of a menu page: a label and what choosing it does.
class MenuItem : public TidalGameObject {
public:
    using Action = void (*)(void*, void*, void*);

    MenuItem(const std::string& text, int size, bool disabled, Action action, void* arg1 = nullptr,
             void* arg2 = nullptr, void* arg3 = nullptr);
    // A copy draws its own copy of the label.
    MenuItem(const MenuItem& other);
    ~MenuItem() override;
    void update(uint32_t ticks) override;

    void setSelected(bool flag);
    bool isSelected() const { return selected; }
    bool isDisabled() const { return disabled; }
    void fire();
    // Releases the label's texture so that the next update renders it anew.
    void invalidate();
    const TextPicture& getLabel() const { return label; }

private:
    TextPicture label;
    Graphic labelGraphic;
    bool selected = false;
    bool disabled;
    Action action;
    void* actionArgs[3];
};

// A page of lines on a parchment scroll, with a singing essence as its cursor.
class Menu : public TidalGameObject {
public:
    Menu(float lineSpacing, float cursorDx, float cursorDy);
    ~Menu() override;
    void update(uint32_t ticks) override;
    std::string getClassName() const override { return "Menu"; }

    void addItem(const MenuItem& item);
    void clear();
    void selectNext();
    void selectPrevious();
    void activate();
    void newCursor();

    const std::list<MenuItem>& getItems() const { return items; }
    int getCurrentIndex() const;
    Essence* getCursor() const { return cursor.get(); }
    bool isActionPending() const { return activationTime >= 0; }

private:
    void select(bool forward);

    std::list<MenuItem> items;
    std::list<MenuItem>::iterator current;
    float lineSpacing;
    float cursorOffset[2];
    std::unique_ptr<Essence> cursor;
    std::unique_ptr<Sound> moveSound;
    std::unique_ptr<Sound> popSound;
    int64_t activationTime = -1;
    bool needsRender = true;
};
