#pragma once
// The level's world objects as the ward's code looks for them: the game layer's children and
// their subtrees, found by name and class, by the treatment a station offers, by the queue a desk
// owns, and listed by type for the scripts. Nodes on their way out (obsolete) are never found;
// hidden ones are. Without a game layer nothing is found.
#include <string>
#include <vector>

namespace Tovan2
{
class LuaState;
class LuaVar;
} // namespace Tovan2

class Character;
class Desk;
class LevelLayers;
class Object;
class Queue;
class SpriteExt;
class Station;

class LevelObjects
{
public:
    // Searches the game layer of the layers, which outlive this part.
    explicit LevelObjects(const LevelLayers& layers) : m_layers(layers) {}

    // The first node of the name and class in the game layer's subtree, depth first; obsolete
    // nodes are skipped with their subtrees, hidden ones are searched.
    SpriteExt* findSpriteExt(const std::string& name) const;
    Object* findObject(const std::string& name) const;
    Station* findStation(const std::string& name) const;
    Character* findCharacter(const std::string& name) const;
    Desk* findDesk(const std::string& name) const;
    // The first direct child of the game layer that is a desk owning the queue; null when none.
    Desk* findDeskForQueue(const Queue* queue) const;
    // The first station offering the treatment in the game layer's subtree, a node before its
    // children; hidden stations count, obsolete ones do not. Null when none.
    Station* findStationForTreatment(const std::string& treatment) const;
    // Appends the game layer's children that are stations offering the treatment (obsolete and
    // suspended ones left out), in child order; the array's new length.
    int collectStationsForTreatment(const std::string& treatment, std::vector<Station*>& stations) const;
    // A new list (on the host) of the Lua tables of the game layer's characters, in child order;
    // obsolete characters are left out.
    Tovan2::LuaVar getCharacters(Tovan2::LuaState* host) const;
    // A new list (on the host) of the names of the game layer's children whose "classname" is the type.
    Tovan2::LuaVar getCurrentObjectNamesByType(Tovan2::LuaState* host, const std::string& type) const;

private:
    const LevelLayers& m_layers;
};
