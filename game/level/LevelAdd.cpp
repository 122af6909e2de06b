// The level's world objects built from their descriptions, as far as the player bought them: the
// game layer's children, whose order is their draw order.
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "game/level/DescribedNode.h"
#include "game/level/Level.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"

namespace
{

// A table whose "class" is a text: one buildable description.
bool isClassDescription(const Tovan2::LuaVar& value)
{
    return value.isTable() && Tovan2::LuaVar(value["class"]).isString();
}

} // namespace

bool Level::pickObjectDescription(const Tovan2::LuaVar& description, Tovan2::LuaVar& chosen,
                                  std::string& name)
{
    // The description itself is the default choice; without a name no upgrade can be looked up, so
    // it is built as it stands.
    chosen = description;
    if (!description.readString("name", name))
        return true;
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    const bool hasPlayer = player && player->hasCurrentPlayer();
    // An object whose upgrade starts at level 0 exists only once the player bought level 1.
    if (m_upgrades.hasUpgrade(name) && (!hasPlayer || m_upgrades.boughtUpgradeLevel(name) < 1))
        return false;
    // Without a player the first element is taken; objects with an upgrade have already been
    // turned away in that case.
    const int bought = hasPlayer ? m_upgrades.boughtUpgradeLevel(name) : 1;
    // A list of descriptions, one per upgrade level.
    if (isClassDescription(description.getAt(1)) && !isClassDescription(description.getAt(bought)))
        return false;
    // With three descriptions listed and level 2 bought, the second is built; with level 4 bought
    // there is no fourth, and the check above has already refused the object.
    Tovan2::LuaVar perLevel = description.getAt(bought);
    if (!isClassDescription(perLevel))
        return true;
    // An element that says nothing fits every level: levelId 0 means no restriction, while levelId
    // 3 is refused in a level whose id is 5.
    int levelId = 0;
    bool createItem = true;
    perLevel.readInt("levelId", levelId);
    perLevel.readBool("createItem", createItem);
    if (!createItem || (levelId != 0 && levelId != m_levelId))
        return false;
    chosen = perLevel;
    return true;
}

SpriteExt* Level::add(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar chosen;
    std::string name;
    if (!description.isTable() || !pickObjectDescription(description, chosen, name))
        return nullptr;
    if (!m_layers.getGameLayer())
    {
        Tovan2::logPrintf("Level: no game layer to add an object to; nothing is added\n");
        return nullptr;
    }
    // Asked of the chosen element, since a list carries its classes in its elements, and before
    // the factory runs, since merely constructing a level replaces the current one.
    if (describesLevel(chosen))
    {
        std::string className;
        chosen.readString("class", className);
        Tovan2::logFault("Level: the object \"%s\" of class %s is a level; a level holds no level, so it "
                         "is not added\n",
                         Tovan2::logName(name).c_str(), Tovan2::logName(className).c_str());
        return nullptr;
    }
    // The inner block drops the factory's reference early, so that the count tested further down
    // covers only this pointer and whoever took the node. A node that is no SpriteExt is let go
    // here too.
    Tovan2::SmartPtr<SpriteExt> sprite;
    {
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(chosen);
        sprite = dynamic_cast<SpriteExt*>(made.get());
    }
    if (!sprite)
    {
        std::string className;
        chosen.readString("class", className);
        Tovan2::logFault("Level: the object \"%s\" of class %s makes no world sprite; nothing is added\n",
                         Tovan2::logName(name).c_str(), className.empty() ? "(none)" : className.c_str());
        return nullptr;
    }
    // The name was read from the outer table, so a sprite built from a list element has to be
    // given it here.
    if (chosen != description)
        sprite->setName(name);
    if (auto* object = dynamic_cast<Object*>(sprite.get()))
    {
        // The script's onCreate runs while the object has no place in the game layer yet; onLink
        // runs once it was handed over.
        object->callLuaCallback("onCreate");
        addToGameLayer(object);
        object->callLuaCallback("onLink");
    }
    else
    {
        addToGameLayer(sprite.get());
    }
    // Nothing took the node (no game layer): it goes with this reference.
    if (sprite->refCount() <= 1)
        return nullptr;
    // The caller gets a plain pointer: this function's reference ends here, and the node lives on
    // through the one its parent holds.
    return sprite.get();
}

void Level::addObjects(const Tovan2::LuaVar& list)
{
    // A refused entry does not stop the ones after it. The order of the entries becomes the order
    // of the layer's children.
    for (Tovan2::LuaTableIterator entry(list); !entry.atEnd(); ++entry)
        add(entry.value());
}

Tovan2::GameNode* Level::addToGameLayer(Tovan2::GameNode* node)
{
    // The node comes back even when it was not added, so the return value does not tell success;
    // add looks at the reference count instead.
    if (m_layers.getGameLayer() && node)
        m_layers.getGameLayer()->addChild(node);
    else if (node)
        Tovan2::logPrintf("Level: there is no game layer for \"%s\"\n",
                          Tovan2::logName(node->getName()).c_str());
    return node;
}
