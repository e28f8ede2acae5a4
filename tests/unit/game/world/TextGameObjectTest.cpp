/*
 * Checks the fades of a text box made of a page, an instruction line and two parchments, one of
 * them with an arrow mark. The tests drive it with a fake clock: show, setInstruction, setText and
 * hide are called at a set moment, then at() moves the time on and updates the box. The alphas
 * read back tell how far each part has faded. A full fade takes 300 ms, so most checks fall at its
 * middle and its end.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Graphic.h"
#include "game/world/TextGameObject.h"
#include "support/GlContext.h"
#include "unit/game/world/HudFiles.h"

namespace {

// Times in the tests are offsets from 50000, which SetUp puts here before each test.
uint32_t fakeNow = 0;
uint32_t fakeClock() { return fakeNow; }

struct TextGameObjectTest : GlContextTest {
    HudFiles files;
    std::unique_ptr<TextGameObject> box;

    void SetUp() override
    {
        GlContextTest::SetUp();
        fakeNow = 50000;
        // The clock is replaced before the box is built, so the box has no chance to read real
        // time. The setting is static and outlives the box, hence the reset in TearDown.
        TextGameObject::setClock(fakeClock);
        box = std::make_unique<TextGameObject>();
    }
    void TearDown() override { TextGameObject::setClock(nullptr); }

    void at(uint32_t ms)
    {
        // The clock and the update get the same time, so a fade begun by a call and the frame that
        // advances it agree.
        fakeNow = 50000 + ms;
        box->update(fakeNow);
    }
    float page() { return box->getPageText().getProperties().getAlpha(); }
    float instruction() { return box->getInstructionText().getProperties().getAlpha(); }
    float plain() { return box->getPlainParchment().getProperties().getAlpha(); }
    float arrow() { return box->getArrowParchment().getProperties().getAlpha(); }
    float whole() { return box->getGraphic()->getProperties().getAlpha(); }

    // show, then both lines, as the text trigger does; then the fades run out.
    void openWith(uint32_t ms, bool last, const std::string& instr, const std::string& text)
    {
        fakeNow = 50000 + ms;
        box->show(last);
        box->setInstruction(instr);
        box->setText(text);
    }
};

} // namespace

TEST_F(TextGameObjectTest, StartsInvisibleAndLaidOutOnItsParchment)
{
    for (float a : {page(), instruction(), plain(), arrow(), whole()})
        EXPECT_EQ(a, 0);
    EXPECT_TRUE(box->isAtRest());
    // The accented letters are single bytes, as in Latin-1, not UTF-8 sequences.
    EXPECT_EQ(box->getText(), "Bon, entrons dans le vif du sujet! Tu as un monde \xE0 sauver, apr\xE8s tout!");
    EXPECT_EQ(box->getInstruction(), " ");
    const GraphicProperties& p = box->getPlainParchment().getProperties();
    EXPECT_TRUE(p.getReference().equals(Position(0, HudFiles::parchmentHeight)));
    EXPECT_TRUE(p.getPosition().equals(Position(0, HudFiles::parchmentHeight)));
    EXPECT_TRUE(box->getPageText().getProperties().getPosition().equals(
        Position(20, HudFiles::parchmentHeight - 35)));
    EXPECT_TRUE(box->getInstructionText().getProperties().getPosition().equals(
        Position(690, HudFiles::parchmentHeight - 145)));
}

TEST_F(TextGameObjectTest, AnInvisibleBoxOpensWithBothNewLinesAndTheMark)
{
    openWith(0, false, "Chante!", "Une page");
    EXPECT_EQ(box->getText(), "Une page") << "an invisible line changes at once";
    // 150 of 300 ms gives an alpha of 0.5.
    at(150);
    EXPECT_FALSE(box->isAtRest());
    for (float a : {page(), instruction(), arrow(), whole()})
        EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(plain(), 0) << "the plain parchment stays off: the mark shows";
    at(300);
    EXPECT_TRUE(box->isAtRest());
    for (float a : {page(), instruction(), arrow(), whole()})
        EXPECT_FLOAT_EQ(a, 1);
    EXPECT_EQ(box->getPageText().getText(), "Une page");
    EXPECT_EQ(box->getInstructionText().getText(), "Chante!");
    EXPECT_TRUE(box->getPageText().getProperties().getPosition().equals(Position(20, 221)));
}

TEST_F(TextGameObjectTest, OnAVisibleBoxBothLinesFadeOutSwapAndFadeIn)
{
    openWith(0, false, "Chante!", "Une page");
    at(300);
    openWith(1000, false, "Encore!", "Deux pages");
    // With both lines changed, the old ones fade out from 1000 to 1300, the texts swap at alpha 0,
    // and the new ones fade in until 1600.
    at(1150);
    EXPECT_FLOAT_EQ(page(), 0.5f);
    EXPECT_FLOAT_EQ(instruction(), 0.5f);
    EXPECT_EQ(box->getText(), "Une page");
    at(1300);
    EXPECT_EQ(box->getText(), "Deux pages");
    EXPECT_EQ(box->getInstruction(), "Encore!");
    EXPECT_EQ(page(), 0);
    at(1450);
    EXPECT_FLOAT_EQ(page(), 0.5f);
    at(1600);
    EXPECT_FLOAT_EQ(page(), 1);
    EXPECT_FLOAT_EQ(instruction(), 1);
    EXPECT_TRUE(box->isAtRest());
}

TEST_F(TextGameObjectTest, AChangeOfThePageAloneSwapsAtTheNextUpdate)
{
    openWith(0, false, "Chante!", "Une page");
    at(300);
    fakeNow = 50000 + 1000;
    box->show(false);
    box->setText("Deux pages");
    // No fade-out here: the swap happens in this update and the fade-in counts from it, so the
    // page is at half at 1151 and full at 1301, not at 1300.
    at(1001);
    EXPECT_EQ(page(), 0) << "the old page vanishes at once";
    EXPECT_EQ(box->getText(), "Deux pages");
    EXPECT_FLOAT_EQ(instruction(), 1) << "the instruction stays";
    at(1151);
    EXPECT_NEAR(page(), 0.5f, 1e-6);
    at(1301);
    EXPECT_TRUE(box->isAtRest());
}

TEST_F(TextGameObjectTest, HidingTheLastPageDropsTheMarkAtOnce)
{
    openWith(0, true, "Fin", "Derniere page");
    at(300);
    EXPECT_FLOAT_EQ(plain(), 1);
    fakeNow = 50000 + 1000;
    box->hide();
    // No time has passed since hide, so the fade itself has not moved yet; only the arrow
    // parchment is gone already.
    at(1000);
    EXPECT_EQ(arrow(), 0);
    EXPECT_FLOAT_EQ(plain(), 1);
    at(1150);
    for (float a : {plain(), page(), instruction(), whole()})
        EXPECT_FLOAT_EQ(a, 0.5f);
    at(1300);
    for (float a : {plain(), page(), instruction(), whole(), arrow()})
        EXPECT_EQ(a, 0);
    EXPECT_TRUE(box->isAtRest());
    // Texture name 0 means no texture in OpenGL, so both have been given back once the fade ended.
    EXPECT_EQ(box->getPlainParchment().getTexture(), 0u) << "nothing held while unseen";
    EXPECT_EQ(box->getPageText().getTexture(), 0u);
}

// The tutorial hides its box at once, and a level's end hides a box that may never have opened.
TEST_F(TextGameObjectTest, HidingAClosedBoxLeavesItUnseen)
{
    // The first pass hides a box that was never opened, the second one that was opened and closed
    // in between. The times within a pass cover the start, the middle and the end of a fade that
    // must not show.
    for (uint32_t start : {0u, 2000u}) {
        fakeNow = 50000 + start;
        box->hide();
        for (uint32_t t : {0u, 1u, 150u, 300u}) {
            at(start + t);
            for (float a : {plain(), arrow(), page(), instruction(), whole()})
                EXPECT_EQ(a, 0) << start + t << " ms";
        }
        EXPECT_TRUE(box->isAtRest());
        if (start == 0) {  // once more after a page has been shown and closed
            openWith(500, true, "Fin", "Derniere page");
            at(800);
            box->hide();
            at(1100);
            EXPECT_EQ(whole(), 0);
        }
    }
}

TEST_F(TextGameObjectTest, HidingHalfwayThroughAnOpeningContinuesFromThere)
{
    openWith(0, false, "Chante!", "Une page");
    at(100);
    EXPECT_NEAR(page(), 1 / 3.0f, 1e-6);
    box->hide();
    at(100);
    EXPECT_NEAR(page(), 1 / 3.0f, 1e-6) << "no jump";
    // Fading out from 1/3 takes only a third of the 300 ms, so a hide at 100 is done by 200.
    at(200);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(box->isAtRest());

    openWith(1000, false, "Chante!", "Une page");
    at(1300);
    EXPECT_NE(box->getPlainParchment().getTexture(), 0u);
    EXPECT_NE(box->getPageText().getTexture(), 0u) << "shown again with a fresh texture";
}

// Whatever page the box showed before it was hidden, the next one hangs from the same line.
TEST_F(TextGameObjectTest, APageShownAfterTheBoxWasHiddenHangsFromTheSameTop)
{
    const std::string oneLine = "Une ligne";
    const std::string threeLines(std::string(60, 'x') + " " + std::string(60, 'y') + " " + std::string(60, 'z'));
    struct Case {
        std::string before, after;
    };
    uint32_t t = 0;
    // Each case leaves its box open, so the next one begins on a visible box. Its first page is
    // hidden again before the page under test opens.
    for (const Case& c : {Case{threeLines, oneLine}, Case{oneLine, threeLines}, Case{oneLine, oneLine}}) {
        openWith(t, true, " ", c.before);
        at(t += 300);
        fakeNow = 50000 + t;
        box->hide();
        at(t += 300);
        openWith(t, true, " ", c.after);
        at(t += 300);
        const TextPicture& text = box->getPageText();
        const GraphicProperties& p = text.getProperties();
        // The position places the reference point, so taking the reference off gives the lower
        // edge, and adding the height gives the top. Comparing tops makes texts of different
        // heights comparable.
        EXPECT_FLOAT_EQ(p.getPosition().y - p.getReference().y + text.getHeight(), 221)
            << c.before.size() << " then " << c.after.size() << " characters";
        t += 1000;
    }
}
