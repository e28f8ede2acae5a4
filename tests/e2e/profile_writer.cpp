// Appends players to ./res/dat/userData.tid through the game's own writer, one after the
// other, and says so after each: "stored N". Used by the tests that kill it mid-write.
// Arguments: how many players (default 1), and the first number of their names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/data/UserProfile.h"
#include "game/data/XmlLoader.h"

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    const int first = argc > 2 ? std::atoi(argv[2]) : 1;
    for (int i = first; i < first + count; ++i) {
        XmlLoader::addUser(UserProfile("joueur" + std::to_string(i), 40 + i % 7, 170 + i % 11,
                                       0.5f + static_cast<float>(i % 5) / 10.0f));
        std::printf("stored %d\n", i);
    }
    return 0;
}
