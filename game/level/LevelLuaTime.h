#pragma once
// The members of the Lua class "Level" about time, music and masks: the clock, pause, story mode,
// heart score, music and the random point of a mask (LevelLuaTime.cpp).
namespace Tovan2
{
class LuaVar;
} // namespace Tovan2

void bindLevelTimeMembers(const Tovan2::LuaVar& levelClass);
