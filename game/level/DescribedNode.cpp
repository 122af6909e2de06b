#include "game/level/DescribedNode.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaVar.h"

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
