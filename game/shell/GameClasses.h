#pragma once
// The game's classes in the class registry, registered after the engine's own so that each game
// class finds its engine base (and that base's Lua class) already there.
namespace Tovan2
{
class ObjectFactory;
} // namespace Tovan2

// Adds the factory of every game class that has landed, each registering its Lua class as it goes.
void registerGameClasses(Tovan2::ObjectFactory& factory);
