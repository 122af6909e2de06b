/*
 * Ties each minigame's Lua class name to the maker of its factory, in two function-local tables
 * that are built on first use and shared by all later callers. The factory list pairs a name with
 * a createFactory function. The class entries repeat the same twelve names, and each row points
 * back at miniGameFactoryList, so whoever handles a row can get from the class to its factory. A
 * name therefore has to stand in both tables, spelled through the same LUA_CLASS constant.
 */
#include "game/minigames/MiniGameClasses.h"

#include "engine/core/object/FactoryList.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/bandaid/Bandaid.h"
#include "game/minigames/bloodpressure/BloodPressure.h"
#include "game/minigames/chart/Chart.h"
#include "game/minigames/germmatch/GermMatch.h"
#include "game/minigames/laser/Laser.h"
#include "game/minigames/placehair/PlaceHair.h"
#include "game/minigames/removal/Removal.h"
#include "game/minigames/sorespot/SoreSpot.h"
#include "game/minigames/ultrasound/UltraSound.h"
#include "game/minigames/xray/XRay.h"
#include "game/minigames/yoga/Yoga.h"

const Tovan2::FactoryList& miniGameFactoryList()
{
    // Rows hold the address of each createFactory, not a finished factory. The static is
    // initialised once, on the first call, so the returned reference stays valid for later
    // callers.
    static const Tovan2::FactoryList list({{MiniGame::LUA_CLASS, &MiniGame::createFactory},
                                           {Bandaid::LUA_CLASS, &Bandaid::createFactory},
                                           {BloodPressure::LUA_CLASS, &BloodPressure::createFactory},
                                           {Chart::LUA_CLASS, &Chart::createFactory},
                                           {GermMatch::LUA_CLASS, &GermMatch::createFactory},
                                           {Laser::LUA_CLASS, &Laser::createFactory},
                                           {PlaceHair::LUA_CLASS, &PlaceHair::createFactory},
                                           {UltraSound::LUA_CLASS, &UltraSound::createFactory},
                                           {SoreSpot::LUA_CLASS, &SoreSpot::createFactory},
                                           {Yoga::LUA_CLASS, &Yoga::createFactory},
                                           {Removal::LUA_CLASS, &Removal::createFactory},
                                           {XRay::LUA_CLASS, &XRay::createFactory}},
                                          {});
    return list;
}

const std::vector<GameClassEntry>& miniGameClassEntries()
{
    // The address of miniGameFactoryList is stored, not its result: building the entries does not
    // build the factory list, and neither table depends on the other being initialised first.
    static const std::vector<GameClassEntry> entries = {
        {MiniGame::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {Bandaid::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {BloodPressure::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {Chart::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {GermMatch::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {Laser::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {PlaceHair::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {UltraSound::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {SoreSpot::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {Yoga::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {Removal::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
        {XRay::LUA_CLASS, GameClassEntry::NODES, &miniGameFactoryList},
    };
    return entries;
}
