#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameClock.h"
#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/sound/audio/System.h"
#include "game/screens/Menu.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/OptionsPage.h"
#include "game/world/Essence.h"
#include "game/world/Level.h"
#include "support/AudioSupport.h"
#include "support/GlContext.h"
#include "support/KeyEvents.h"
#include "unit/engine/graphics/TestImages.h"

namespace fs = std::filesystem;

namespace {

using keyEvents::push;
using keyEvents::queued;

// The real menu in a working folder of its own: the game's pictures, sounds, fonts, levels
// and HUD files, and a player file with nobody in it, so that what the menu lists does not
// depend on whoever played last in the repository.
class MenuScreenInputTest : public GlContextTest {
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        manualSoundSystem();
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        const fs::path root = scratch.file("");
        const fs::path res = fs::absolute("res");
        fs::create_directories(root / "res/dat");
        for (const char* folder : {"img", "snd", "fonts", "lvl"})
            fs::create_directory_symlink(res / folder, root / "res" / folder);
        for (const char* file : {"hud.tid", "soundPools.tid"})
            fs::create_symlink(res / "dat" / file, root / "res/dat" / file);
        std::ofstream(root / "res/dat/userData.tid")
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tides>\n  <userData/>\n</tides>\n";
        previous = fs::current_path();
        fs::current_path(root);
        testing::internal::CaptureStdout();
        menu = std::make_unique<MenuScreen>();
        menu->enter();
        console = testing::internal::GetCapturedStdout();
        entered = SDL_GetTicks();
    }
    void TearDown() override
    {
        if (menu)
            menu->leave();
        menu.reset();
        Level::destroy();
        fs::current_path(previous);
        SDL_Quit();
    }

    // A frame as the game loop runs it: the screen's logic, then its objects (the menus fire
    // their chosen lines there).
    void frame()
    {
        menu->update();
        menu->draw();
        SDL_Delay(33);
    }
    // Frames until `page` rests in place with no slide running.
    bool untilResting(TidalGameObject* page, int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames && !(menu->getCurrentPage() == page && !menu->getIncomingPage()); ++i)
            frame();
        return menu->getCurrentPage() == page && !menu->getIncomingPage();
    }

    testimages::ScratchDir scratch;
    fs::path previous;
    std::unique_ptr<MenuScreen> menu;
    uint32_t entered = 0;
    std::string console;
};

} // namespace

TEST_F(MenuScreenInputTest, EnteringFindsEveryPicture)
{
    EXPECT_EQ(console.find("Could not"), std::string::npos) << console;
    std::vector<std::string> lines;
    for (const MenuItem& item : menu->getLevelMenu()->getItems())
        lines.push_back(item.getLabel().getText());
    const std::vector<std::string> expected = {"La baie tranquille", "Le r\xE9" "cif aux \xEElots",
                                               "L'attaque des pirates", "Le d\xE9" "fi de la temp\xEAte",
                                               "Les courants du large", "Le lagon aux \xEElots",
                                               "L'abordage au couchant", "Le concert de la temp\xEAte",
                                               "Le\xE7on du Dieu Chante-Vague", "Precedent", "Menu principal"};
    EXPECT_EQ(lines, expected) << "the levels in the order of their numbered files, then the way back";
}

TEST_F(MenuScreenInputTest, KeysPressedInTheFirstSecondAreHandledAfterIt)
{
    TidalGameObject* placeholder = menu->getCurrentPage();
    push(SDL_KEYDOWN, SDLK_DOWN);
    push(SDL_KEYUP, SDLK_DOWN);
    while (SDL_GetTicks() - entered < 900) {
        frame();
        ASSERT_EQ(menu->getCurrentPage(), placeholder);
        ASSERT_EQ(menu->getIncomingPage(), nullptr) << "no slide in the first second";
        ASSERT_EQ(menu->getTideWave(), nullptr) << "no tide in the first second";
    }
    EXPECT_EQ(queued(), 2) << "nothing is read in the first second";
    ASSERT_TRUE(untilResting(menu->getMainMenu()));
    frame();
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(menu->getMainMenu()->getCurrentIndex(), 2)
        << "the queued Down, after the page came in, steps over the faded \"Continuer une partie\"";
}

TEST_F(MenuScreenInputTest, AnyKeyOnTheCreditsSlidesTheMainPageIn)
{
    ASSERT_TRUE(untilResting(menu->getMainMenu()));
    push(SDL_KEYDOWN, SDLK_DOWN);
    push(SDL_KEYDOWN, SDLK_RETURN);
    ASSERT_TRUE(untilResting(menu->getCreditsPage())) << "Credits chosen";
    for (int i = 0; i < 5; ++i) {
        push(SDL_KEYUP, SDLK_x);
        frame();
    }
    EXPECT_EQ(menu->getIncomingPage(), nullptr) << "releasing a key is no key press";
    EXPECT_EQ(queued(), 0) << "but it is read and dropped";
    for (SDLKey key : {SDLK_x, SDLK_F5}) {
        push(SDL_KEYDOWN, key);
        frame();
        EXPECT_EQ(menu->getIncomingPage(), menu->getMainMenu()) << "key " << key;
        ASSERT_TRUE(untilResting(menu->getMainMenu()));
        EXPECT_EQ(menu->getMainMenu()->getCurrentIndex(), 2) << "the main page kept its line";
        push(SDL_KEYDOWN, SDLK_RETURN);
        ASSERT_TRUE(untilResting(menu->getCreditsPage()));
    }
}

// The level folder holds as many levels as authors write: every line the player steps to
// stands on the scroll, above its bottom roller, and no two share a row.
TEST_F(MenuScreenInputTest, TheLevelPageHoldsAnyNumberOfLevelsOnItsScroll)
{
    const fs::path levels = fs::current_path() / "res/lvl";
    const fs::path shipped = fs::read_symlink(levels);
    fs::path level;
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
        if (entry.path().extension() == ".tid")
            level = entry.path();
    ASSERT_FALSE(level.empty()) << "no shipped level to copy";
    fs::remove(levels);
    fs::create_directory(levels);
    for (int i = 0; i < 9; ++i)
        fs::copy_file(level, levels / ("level" + std::to_string(i) + ".tid"));
    testing::internal::CaptureStdout();
    MenuScreen screen;
    testing::internal::GetCapturedStdout();
    Menu* page = screen.getLevelMenu();
    ASSERT_EQ(page->getItems().size(), 11u);
    page->setPosition(Position(340, 460));
    // The scroll's bottom roller rises to 240 above the screen's bottom edge.
    const float lowestRow = 240;
    uint32_t ticks = 1;
    for (int step = 0; step <= 11; ++step) {
        page->update(ticks += 33);
        const int chosen = page->getCurrentIndex();
        const MenuItem& line = *std::next(page->getItems().begin(), chosen);
        EXPECT_GE(line.getPosition()->y, lowestRow) << "line " << chosen;
        std::vector<float> rows;
        for (const MenuItem* shown : page->getShownItems())
            rows.push_back(shown->getPosition()->y);
        EXPECT_LE(rows.size(), 6u);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_FLOAT_EQ(rows[i - 1] - rows[i], 40) << "line " << chosen;
        EXPECT_GE(rows.back(), lowestRow);
        EXPECT_EQ(page->showsMoreAbove(), chosen >= 4) << "line " << chosen;
        EXPECT_EQ(page->showsMoreBelow(), chosen < 8) << "line " << chosen;
        page->selectNext();
    }
}

// The menu's mouth is the essences' ear while the menu shows. Once the menu has left, an
// essence where the mouth stood hears nobody; once it is freed, none reads the freed screen.
TEST_F(MenuScreenInputTest, TheEssencesForgetTheMouthWhenTheMenuLeaves)
{
    ASSERT_GT(Essence::getMaxDist(), 0) << "the sound pools say how far an essence is heard";
    // An essence bobs (its phase moves) only within hearing of the listener.
    auto bobsAtTheMouth = [] {
        Essence essence(Essence::Water);
        essence.setPosition(Position(880, 100));
        essence.update(GameClock::now());
        return essence.getPhase() != 0;
    };
    EXPECT_TRUE(bobsAtTheMouth()) << "heard while the menu shows";
    menu->leave();
    EXPECT_FALSE(bobsAtTheMouth()) << "the menu has left";
    menu.reset();
    EXPECT_FALSE(bobsAtTheMouth()) << "the menu is freed";
}

namespace {

std::string lineText(Menu* page, int index)
{
    return page->getItem(index)->getLabel().getText();
}

} // namespace

// Options comes before Quitter; on its page Left and Right step each setting within its
// range, the sound system takes it at once and the settings file keeps it. This run hears no
// sound card: the default is the only input to choose.
TEST_F(MenuScreenInputTest, TheOptionsPageStepsEachSettingAndKeepsIt)
{
    const std::string file = scratch.file("settings.conf");
    Settings::current().load(file);
    audio::System* sound = GameManager::getSoundSystem();
    std::vector<std::string> lines;
    for (const MenuItem& item : menu->getMainMenu()->getItems())
        lines.push_back(item.getLabel().getText());
    EXPECT_EQ(lines, (std::vector<std::string>{"Nouveau joueur", "Continuer une partie", "Credits", "Options",
                                                "Quitter"}));
    ASSERT_TRUE(untilResting(menu->getMainMenu()));
    for (SDLKey key : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN})
        push(SDL_KEYDOWN, key);
    OptionsPage* page = menu->getOptionsPage();
    ASSERT_TRUE(untilResting(page));
    EXPECT_TRUE(page->isListening()) << "the meter hears the microphone while the page shows";
    EXPECT_EQ(lineText(page, 0), "Micro : par d\xe9" "faut");

    auto keys = [&](SDLKey key, int times) {
        for (int i = 0; i < times; ++i)
            push(SDL_KEYDOWN, key);
        frame();
    };
    keys(SDLK_LEFT, 1);
    EXPECT_EQ(page->getDevices(), std::vector<std::string>{""});
    EXPECT_EQ(lineText(page, 0), "Micro : par d\xe9" "faut");

    struct Step { SDLKey key; int times; int line; const char* label; };
    const Step steps[] = {
        {SDLK_RIGHT, 1, 1, "Gain du micro : +3 dB"},     {SDLK_RIGHT, 20, 1, "Gain du micro : +39 dB"},
        {SDLK_LEFT, 14, 1, "Gain du micro : -3 dB"},     {SDLK_LEFT, 1, 2, "Volume : -3 dB"},
        {SDLK_RIGHT, 3, 2, "Volume : 0 dB"},             {SDLK_LEFT, 14, 2, "Volume : -42 dB"},
        {SDLK_LEFT, 5, 2, "Volume : coup\xe9"},          {SDLK_RIGHT, 1, 3, "Fen\xea" "tre au prochain lancement"},
        {SDLK_LEFT, 1, 3, "Affichage : plein \xe9" "cran"}, {SDLK_RIGHT, 1, 3, "Fen\xea" "tre au prochain lancement"},
    };
    for (const Step& step : steps) {
        while (page->getCurrentIndex() < step.line)
            keys(SDLK_DOWN, 1);
        keys(step.key, step.times);
        EXPECT_EQ(lineText(page, step.line), step.label);
        EXPECT_EQ(page->getStatus(), " ") << "a setting taken clears the message";
    }
    EXPECT_FLOAT_EQ(sound->getMicGain(), -3);
    EXPECT_FLOAT_EQ(sound->getVolumeDb(), audio::System::lowestVolumeDb);

    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"mic-gain-db=-3\n", "volume-db=-45\n", "display=window\n", "input-device=\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;

    keys(SDLK_DOWN, 1);
    keys(SDLK_RETURN, 1);
    ASSERT_TRUE(untilResting(menu->getMainMenu())) << "\"Menu principal\" goes back";
    EXPECT_FALSE(page->isListening()) << "the microphone stops with the page gone";
    sound->setVolumeDb(0);
    sound->setMicGain(0);
    Settings::current().load(scratch.file("none.conf"));
}

TEST(OptionsPageLines, SayTheSettingInThePagesWords)
{
    struct Case { std::string got, expected; };
    const Case cases[] = {
        {OptionsPage::deviceLine(""), "Micro : par d\xe9" "faut"},
        {OptionsPage::deviceLine("USB microphone"), "Micro : USB microphone"},
        // A desktop's names are UTF-8; the game's fonts take Latin-1.
        {OptionsPage::deviceLine("Audio interne st\xc3\xa9r\xc3\xa9o"), "Micro : Audio interne st\xe9r\xe9o"},
        {OptionsPage::deviceLine("Built-in Audio Analog Stereo"), "Micro : Built-in Audio Analog..."},
        {OptionsPage::gainLine(0), "Gain du micro : 0 dB"},
        {OptionsPage::gainLine(-12), "Gain du micro : -12 dB"},
        {OptionsPage::volumeLine(-44), "Volume : -44 dB"},
        {OptionsPage::volumeLine(-45), "Volume : coup\xe9"},
        {OptionsPage::displayLine(true, true), "Affichage : plein \xe9" "cran"},
        {OptionsPage::displayLine(false, false), "Affichage : fen\xea" "tre"},
        {OptionsPage::displayLine(true, false), "Plein \xe9" "cran au prochain lancement"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}
