#pragma once
// The parts of the Lua class "SpriteExt" kept in files of their own.
namespace Tovan2
{
class LuaVar;
}

namespace spriteextlua
{

// The methods called with ":" on a world sprite.
void registerMethods(const Tovan2::LuaVar& spriteClass);

} // namespace spriteextlua
