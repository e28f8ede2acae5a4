/*
 * Drives a four-line menu, its second line disabled, through key moves, a delayed choice and its
 * layout. The fixture builds the lines after starting SDL's timer; a choice runs through a
 * callback that leaves the line's id in a shared variable, which the tests read after passing
 * chosen times to the menu's update.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "engine/core/GameClock.h"
#include "game/screens/Menu.h"
#include "support/GlContext.h"

namespace {

int chosen = 0;

void choose(void* which, void*, void*)
{
    chosen = *static_cast<int*>(which);
}

class MenuTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        SDL_Init(SDL_INIT_TIMER);
        // Shared by the tests, so it is cleared for each one; the ids start at 1, which leaves 0
        // to mean that nothing ran.
        chosen = 0;
        for (int i = 0; i < 4; ++i)
            menu.addItem(MenuItem(names[i], 40, i == 1, choose, &ids[i]));
        menu.setPosition(Position(340, 460));
    }
    void TearDown() override { SDL_Quit(); }

    const char* names[4] = {"Nouveau joueur", "Continuer une partie", "Credits", "Quitter"};
    int ids[4] = {1, 2, 3, 4};
    Menu menu{60, -40, 45};
};

} // namespace

TEST_F(MenuTest, ArrowsSkipDisabledLinesAndWrapAround)
{
    EXPECT_EQ(menu.getCurrentIndex(), 0) << "adding lines makes the first current";
    struct Step { bool down; int index; };
    const Step steps[] = {{true, 2}, {true, 3}, {true, 0}, {false, 3}, {false, 2}, {false, 0}};
    for (const Step& s : steps) {
        s.down ? menu.selectNext() : menu.selectPrevious();
        EXPECT_EQ(menu.getCurrentIndex(), s.index);
    }
}

TEST_F(MenuTest, ChoiceRunsHalfASecondAfterTheLastPress)
{
    menu.selectNext();  // Credits
    // Each time is read after its press: the clock may tick during one.
    menu.activate();
    const uint32_t first = GameClock::now();
    EXPECT_TRUE(menu.isActionPending());
    menu.selectNext();
    EXPECT_EQ(menu.getCurrentIndex(), 2) << "the arrows wait while a choice is pending";
    SDL_Delay(200);
    menu.activate();
    const uint32_t second = GameClock::now();
    // At least about 200 ms separate the presses, so this time is past the first one's half second
    // but only some 300 ms after the second.
    menu.update(first + 501);
    EXPECT_EQ(chosen, 0) << "the second press restarted the delay";
    menu.update(second + 501);
    EXPECT_EQ(chosen, 3);
    EXPECT_FALSE(menu.isActionPending());
    menu.update(second + 2000);
    EXPECT_EQ(chosen, 3) << "fired once";
}

TEST_F(MenuTest, LinesAreDrawnDownwardsWithTheChosenOneHighlighted)
{
    menu.selectNext();
    menu.update(1);
    int i = 0;
    for (const MenuItem& item : menu.getItems()) {
        // Positions count up from the bottom, so lower lines have smaller y: 460, 400, 340, 280.
        EXPECT_FLOAT_EQ(item.getPosition()->y, 460 - 60 * i);
        EXPECT_EQ(item.isSelected(), i == 2);
        ++i;
    }
    EXPECT_FLOAT_EQ(menu.getItems().begin()->getLabel().getProperties().getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(std::next(menu.getItems().begin())->getLabel().getProperties().getAlpha(), 0.5f);
}
