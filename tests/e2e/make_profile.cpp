// A saved player for the whole-program runs that start further on in the game than a new player:
//   e2e_profile <data folder> <name> <room> [<shift>]
// The game is started headless on the data folder, with the saved data and settings where
// LARKSPUR_DATA_HOME and LARKSPUR_CONFIG_HOME point; the player is made with every shift before
// <shift> of <room> (its first by default) passed, as are the rooms before it, that shift open and
// chosen, and the player list saved.
// The player plays on the easy difficulty, as a player may choose: its patients' patience and its
// minigames' time leave room for a sanitizer build on a loaded machine, which the mouse play
// behind it cannot keep up with on the default one.
#include "engine/app/players/PlayerManager.h"
#include "game/progress/player/CarePlayer.h"
#include "tools/luadoc/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    const int room = argc >= 4 ? std::atoi(argv[3]) : 0;
    const int shift = argc == 5 ? std::atoi(argv[4]) : 1;
    if (argc < 4 || argc > 5 || room < 1 || room > 5 || shift < 1 || shift > 5)
    {
        std::fprintf(stderr, "usage: e2e_profile <data folder> <name> <room 1..5> [<shift 1..5>]\n");
        return 2;
    }
    setenv("LARKSPUR_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    luadoc::HeadlessGame game;
    std::string error;
    if (!game.start(argv[1], error))
    {
        std::fprintf(stderr, "e2e_profile: %s\n", error.c_str());
        return 1;
    }
    Tovan2::PlayerManager* players = game.getPlayerManager();
    auto player = std::make_shared<CarePlayer>(Tovan2::UTF8String(argv[2]));
    if (!players || !players->addPlayer(player))
    {
        std::fprintf(stderr, "e2e_profile: no player \"%s\" could be made\n", argv[2]);
        return 1;
    }
    for (int before = 1; before < room; ++before)
        for (int passed = 1; passed <= 5; ++passed)
            player->openNext(before, passed);
    for (int passed = 1; passed < shift; ++passed)
        player->openNext(room, passed);
    player->setDifficulty(0);
    player->setShiftIdAndFile(room, shift);
    players->publishCurrentPlayer();
    players->savePlayerList();
    std::printf("e2e_profile: %s starts room %d, shift %d\n", argv[2], room, shift);
    return 0;
}
