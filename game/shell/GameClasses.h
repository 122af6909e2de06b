#pragma once
// The game's classes in the class registry, registered after the engine's own so that each game
// class finds its engine base (and that base's Lua class) already there. The order and the map of
// every name are fixed here; each layer makes its own factories by name.
#include <vector>

namespace Tovan2
{
class FactoryList;
class ObjectFactory;
} // namespace Tovan2

struct GameClassEntry
{
    enum Registry
    {
        NODES,   // scene-graph nodes (addFactory)
        OBJECTS, // plain shared objects (addSharedFactory)
    };

    const char* name;
    Registry registry;
    // The layer that makes the class's factory.
    const Tovan2::FactoryList& (*layer)();
};

// Every class of the shell and the layers below it in registration order. The layers above the
// shell (the minigames) hand their own entries to the application (CareApp::addClassEntries).
const std::vector<GameClassEntry>& gameClassEntries();

// Adds the factory of every entry in order, each registering its Lua class as it goes; an entry
// whose layer has no such class is logged and left out.
void registerGameClasses(Tovan2::ObjectFactory& factory);
void registerGameClasses(Tovan2::ObjectFactory& factory, const std::vector<GameClassEntry>& entries);
