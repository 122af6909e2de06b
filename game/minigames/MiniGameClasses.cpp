#include "game/minigames/MiniGameClasses.h"

#include "engine/core/object/FactoryList.h"
#include "game/minigames/MiniGame.h"

const Tovan2::FactoryList& miniGameFactoryList()
{
    static const Tovan2::FactoryList list({{MiniGame::LUA_CLASS, &MiniGame::createFactory}}, {});
    return list;
}

const std::vector<GameClassEntry>& miniGameClassEntries()
{
    static const std::vector<GameClassEntry> entries = {
        {MiniGame::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
    };
    return entries;
}
