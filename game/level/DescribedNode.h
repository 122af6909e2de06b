#pragma once
// How the level and its parts make their nodes (areas, the grid, the trigger system, added objects)
// from Lua descriptions: through the engine's object factory; and which descriptions would make a
// level.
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

// Whether the description's "class" is "Level" or a class derived from it, as the script's class
// system links them. A level made while another is being built would make itself current and tear
// the other down.
bool describesLevel(const Tovan2::LuaVar& description);
