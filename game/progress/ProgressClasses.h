#pragma once
// The player's progress in the class registry: the profile, its statistics and trophies, each with
// its Lua class, so that the player list can re-create saved profiles by their type.
namespace Tovan2
{
class ObjectFactory;
} // namespace Tovan2

void registerProgressClasses(Tovan2::ObjectFactory& factory);
