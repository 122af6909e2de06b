#include "game/minigames/MiniGameClasses.h"

#include "engine/core/object/FactoryList.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/bandaid/Bandaid.h"

const Tovan2::FactoryList& miniGameFactoryList()
{
    static const Tovan2::FactoryList list(
        {{MiniGame::LUA_CLASS, &MiniGame::createFactory}, {Bandaid::LUA_CLASS, &Bandaid::createFactory}}, {});
    return list;
}

const std::vector<GameClassEntry>& miniGameClassEntries()
{
    static const std::vector<GameClassEntry> entries = {
        {MiniGame::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {Bandaid::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
    };
    return entries;
}
