/*
 * Holds the ordered table of the game's class names and turns it into registrations. Each row
 * pairs a name with the registry it belongs to and a function that returns its layer's factory
 * list. Registration walks the rows in order, asks the layer for a factory by name and adds it to
 * the matching side of the registry. A name the layer does not know costs only that row: it is
 * logged and the walk goes on.
 */
#include "game/shell/GameClasses.h"

#include "engine/core/object/FactoryList.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"
#include "game/care/CareClassList.h"
#include "game/level/LevelClassList.h"
#include "game/progress/ProgressClassList.h"
#include "game/shell/DialogClassList.h"
#include "game/shell/effects/EffectsClassList.h"
#include "game/shell/hints/HintClassList.h"
#include "game/shell/shop/ShopClassList.h"
#include "game/world/WorldClassList.h"

namespace
{

// The engine's fade through black, under the name the game's scene descriptions use.
const Tovan2::FactoryList& transitionFactoryList()
{
    // The row for this class is marked NODES, so its maker belongs in the first list, the one for
    // nodes; the second stays empty. Being static, the list is built on the first call and the
    // returned reference stays valid afterwards.
    static const Tovan2::FactoryList list(
        {{"FadeBlackTransition", &Tovan2::SceneTransitionFadeBlack::createFactory}}, {});
    return list;
}

// Short forms that keep each row of the table below on one line.
constexpr GameClassEntry::Registry NODES = GameClassEntry::NODES;
constexpr GameClassEntry::Registry OBJECTS = GameClassEntry::OBJECTS;

} // namespace

const std::vector<GameClassEntry>& gameClassEntries()
{
    // A name here serves twice: it is looked up in the layer's list and then becomes the key in
    // the registry, so it must match the layer's spelling exactly. The last column is the address
    // of a function that is not called here, so building the table builds no layer's list.
    static const std::vector<GameClassEntry> entries = {
        {"FadeBlackTransition", NODES, &transitionFactoryList},
        {"SceneSplash", NODES, &dialogFactoryList},
        {"SceneLoad", NODES, &dialogFactoryList},
        {"SceneSelection", NODES, &dialogFactoryList},
        {"SceneTrophy", NODES, &dialogFactoryList},
        {"SceneGame", NODES, &dialogFactoryList},
        {"SceneCare", NODES, &dialogFactoryList},
        {"DialogCare", NODES, &dialogFactoryList},
        {"DialogCredits", NODES, &dialogFactoryList},
        {"DialogShopBuy", NODES, &shopFactoryList},
        {"DialogShopInfo", NODES, &shopFactoryList},
        {"DialogMenu", NODES, &dialogFactoryList},
        {"DialogNameInput", NODES, &dialogFactoryList},
        {"DialogPlayerSelect", NODES, &dialogFactoryList},
        {"DialogSettings", NODES, &dialogFactoryList},
        {"DialogYesNo", NODES, &dialogFactoryList},
        {"DialogShiftBegin", NODES, &dialogFactoryList},
        {"DialogShiftEnd", NODES, &dialogFactoryList},
        {"DialogHint", NODES, &dialogFactoryList},
        {"DialogUnlocked", NODES, &dialogFactoryList},
        {"DialogHelp", NODES, &dialogFactoryList},
        {"BalloonDialog", NODES, &dialogFactoryList},
        {"LabelTicker", NODES, &shellEffectFactoryList},

        {"CarePlayer", OBJECTS, &progressFactoryList},
        {"HintManager", OBJECTS, &hintFactoryList},
        {"Task", OBJECTS, &worldFactoryList},
        {"LuaTask", OBJECTS, &worldFactoryList},
        {"TasksAnimation", OBJECTS, &worldFactoryList},
        {"WalkToTask", OBJECTS, &worldFactoryList},
        {"WalkToStationTask", OBJECTS, &worldFactoryList},
        {"WorkTask", OBJECTS, &worldFactoryList},
        {"QueueTask", OBJECTS, &worldFactoryList},
        {"StationTask", OBJECTS, &worldFactoryList},
        {"ExitTask", OBJECTS, &worldFactoryList},
        {"DroolTask", OBJECTS, &worldFactoryList},
        {"Queue", OBJECTS, &worldFactoryList},
        {"QueueSpot", OBJECTS, &worldFactoryList},
        {"QueuePositiont", OBJECTS, &worldFactoryList},
        {"Disease", OBJECTS, &careFactoryList},
        {"Step", OBJECTS, &careFactoryList},
        {"Timer", OBJECTS, &worldFactoryList},
        {"Event", OBJECTS, &worldFactoryList},
        {"CareTrophyManager", OBJECTS, &progressFactoryList},
        {"GameStatistics", OBJECTS, &progressFactoryList},
        {"ShiftStatistics", OBJECTS, &progressFactoryList},

        {"SpriteExt", NODES, &worldFactoryList},
        {"Object", NODES, &worldFactoryList},
        {"Character", NODES, &careFactoryList},
        {"Patient", NODES, &careFactoryList},
        {"Station", NODES, &worldFactoryList},
        {"WorkStation", NODES, &careFactoryList},
        {"BabyCorner", NODES, &careFactoryList},
        {"Desk", NODES, &worldFactoryList},
        {"CheckOutDesk", NODES, &worldFactoryList},
        {"Grid", NODES, &worldFactoryList},
        {"Level", NODES, &levelFactoryList},
        {"CareLevel", NODES, &levelFactoryList},
        {"Area", NODES, &worldFactoryList},
        {"Room", NODES, &worldFactoryList},
        {"View", NODES, &levelFactoryList},
        {"TaskSystem", NODES, &worldFactoryList},
        {"TriggerSystem", NODES, &worldFactoryList},
        {"EventBar", NODES, &levelFactoryList},
        {"HeartSprite", NODES, &careFactoryList},
        {"ThresholdSprite", NODES, &worldFactoryList},
        {"HealthSprite", NODES, &careFactoryList},
    };
    return entries;
}

void registerGameClasses(Tovan2::ObjectFactory& factory)
{
    // The overload with a list does the work, so entries from elsewhere are registered by the same
    // rules as the game's own.
    registerGameClasses(factory, gameClassEntries());
}

void registerGameClasses(Tovan2::ObjectFactory& factory, const std::vector<GameClassEntry>& entries)
{
    for (const GameClassEntry& entry : entries)
    {
        // Asked for again at every row, even when neighbouring rows share a layer, so a layer
        // function should return a list it keeps, as transitionFactoryList does.
        const Tovan2::FactoryList& layer = entry.layer();
        bool added = false;
        if (entry.registry == GameClassEntry::NODES)
        {
            // The row's registry decides which side of the layer is asked, and there is no second
            // try on the other side. {"Timer", OBJECTS, &worldFactoryList} leads to
            // makeObjectFactory("Timer") and then addSharedFactory; marked NODES, the same row
            // would ask makeNodeFactory("Timer") instead.
            if (auto made = layer.makeNodeFactory(entry.name))
            {
                factory.addFactory(entry.name, made);
                added = true;
            }
        }
        else if (auto made = layer.makeObjectFactory(entry.name))
        {
            factory.addSharedFactory(entry.name, made);
            added = true;
        }
        // Still false when the layer returned an empty factory. The loop carries on, so later rows
        // are registered all the same.
        if (!added)
            Tovan2::logPrintf("Game classes: no factory for \"%s\"\n", entry.name);
    }
}
