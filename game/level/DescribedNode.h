#pragma once
// How the level and its parts make their nodes (areas, the grid, the trigger system, added objects)
// from Lua descriptions: through the engine's object factory.
#include "engine/core/object/ObjectFactory.h"

namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

// The engine's object factory; null while there is no engine context.
Tovan2::ObjectFactory* findObjectFactory();

// The node the factory makes from the description; none without a factory, or when the
// description is no table.
Tovan2::SmartPtr<Tovan2::FactoryNode> createFromDescription(const Tovan2::LuaVar& description);
