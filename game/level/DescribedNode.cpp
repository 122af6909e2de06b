/*
 * Turns Lua descriptions into nodes through the engine's object factory, and follows a class's
 * chain of bases on the script's side to learn whether it leads to "Level". No factory or host is
 * kept between calls: each call looks its own up again.
 */
#include "game/level/DescribedNode.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"

#include <string>

Tovan2::ObjectFactory* findObjectFactory()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    return context ? context->getObjectFactory() : nullptr;
}

Tovan2::SmartPtr<Tovan2::FactoryNode> createFromDescription(const Tovan2::LuaVar& description)
{
    Tovan2::ObjectFactory* factory = findObjectFactory();
    if (!factory || !description.isTable())
        return nullptr;
    return factory->createFromLua(description);
}

bool describesLevel(const Tovan2::LuaVar& description)
{
    std::string className;
    if (!description.isTable() || !description.readString("class", className))
        return false;
    if (className == "Level")
        return true;
    Tovan2::LuaState* host = description.getHost();
    if (!host)
        return false;
    // The class and its bases as the script's class system links them; raw reads, so that no
    // metamethod of a class table answers for it.
    const Tovan2::LuaVar rawget = host->getGlobal("rawget");
    Tovan2::LuaVar classTable = host->getGlobal("getClass").call(className);
    constexpr int kMaxBases = 64;
    // The bound ends the walk even if the base links form a ring; a getClass result that is no
    // table skips it. A class whose __base is "Level" fails at depth 0 and matches at depth 1.
    for (int depth = 0; depth < kMaxBases && classTable.isTable(); ++depth)
    {
        const Tovan2::LuaVar name = rawget.call(classTable, "classname");
        if (name.isString() && name.toString() == "Level")
            return true;
        classTable = rawget.call(classTable, "__base");
    }
    return false;
}
