/*
 * Starts the game and stays in it until the menu's run returns: command line, folders and settings
 * come first, because the display mode passed to the game manager is read from the settings.
 */
#include <SDL/SDL.h>

#include <cstdio>

#include "engine/core/CommandLine.h"
#include "engine/core/Console.h"
#include "engine/core/Folders.h"
#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "game/screens/MenuScreen.h"

int main(int argc, char** argv)
{
    // Line by line, so the console reads right even when it is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Console::print("***********************");
    Console::print("*  The Singing Tides  *");
    Console::print("***********************");
    // A false return ends the program with exit code 0 before settings load.
    if (!applyCommandLine(argc, argv))
        return 0;
    Folders::settle();
    Settings::current().load(Settings::defaultPath());
    const unsigned display = Settings::current().fullScreen() ? SDL_FULLSCREEN | SDL_HWSURFACE : 0;
    GameManager::getInstance()->init(0, 0, 1024, 768, 32, 30, display, "Torvex");
    // The menu belongs to this function, which deletes it once run has returned.
    GameState* menu = new MenuScreen();
    GameManager::getInstance()->run(menu);
    delete menu;
    return 0;
}
