// The level's world objects found in its game layer.
#include "game/level/LevelObjects.h"

#include "engine/core/lua/LuaVar.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/LevelLayers.h"
#include "game/level/WardMembers.h"
#include "game/world/characters/Character.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"

namespace
{

// Depth first below the node: the first descendant of the name that the test accepts; obsolete
// nodes are skipped with their subtrees, hidden ones searched.
template <class T> T* findByName(Tovan2::GameNode* parent, const std::string& name)
{
    // The finders below pass the game layer on unchecked and rely on this test when there is none.
    if (!parent)
        return nullptr;
    for (Tovan2::GameNode* child = parent->firstChild(); child; child = child->getSibling())
    {
        // Must come before the name test and the descent, so that nothing below a dying node is
        // returned either.
        if (child->isObsolete())
            continue;
        if (child->getName() == name)
        {
            // A node with the right name but another class does not end the search. Looking for a
            // Desk "front" past a Character "front" goes on into that character's children and
            // then to its siblings.
            if (T* found = dynamic_cast<T*>(child))
                return found;
        }
        if (T* below = findByName<T>(child, name))
            return below;
    }
    return nullptr;
}

} // namespace

Tovan2::LuaVar LevelObjects::getCurrentObjectNamesByType(Tovan2::LuaState* host,
                                                         const std::string& type) const
{
    // Made before the layer is checked, so a level without a game layer answers with an empty
    // list.
    Tovan2::LuaVar names = Tovan2::LuaVar::newTable(host);
    if (!m_layers.getGameLayer())
        return names;
    // Converted once, so that the loop compares two Lua values and a child whose "classname" is
    // missing or no text simply does not match.
    Tovan2::LuaVar wanted(host, type);
    // Lua lists start at 1, and the index moves on a match alone, which keeps the list free of
    // holes: of children typed A, B, A, asking for A fills 1 and 2.
    int next = 1;
    for (Tovan2::GameNode* child = m_layers.getGameLayer()->firstChild(); child; child = child->getSibling())
    {
        // The type is what the node's Lua table says, not its C++ class, so types defined by
        // scripts can be asked for.
        Tovan2::LuaVar classname = child->getLuaTable()["classname"];
        if (classname == wanted)
            names[next++] = child->getName();
    }
    return names;
}

SpriteExt* LevelObjects::findSpriteExt(const std::string& name) const
{
    return findByName<SpriteExt>(m_layers.getGameLayer(), name);
}

Object* LevelObjects::findObject(const std::string& name) const
{
    return findByName<Object>(m_layers.getGameLayer(), name);
}

Station* LevelObjects::findStation(const std::string& name) const
{
    return findByName<Station>(m_layers.getGameLayer(), name);
}

Character* LevelObjects::findCharacter(const std::string& name) const
{
    return findByName<Character>(m_layers.getGameLayer(), name);
}

Desk* LevelObjects::findDesk(const std::string& name) const
{
    return findByName<Desk>(m_layers.getGameLayer(), name);
}

Tovan2::LuaVar LevelObjects::getCharacters(Tovan2::LuaState* host) const
{
    Tovan2::LuaVar characters = Tovan2::LuaVar::newTable(host);
    if (!m_layers.getGameLayer())
        return characters;
    int next = 1;
    for (Tovan2::GameNode* child = m_layers.getGameLayer()->firstChild(); child; child = child->getSibling())
    {
        // Looks at direct children alone; a character nested deeper is found by findCharacter but
        // not listed here. The entries are the nodes' own Lua tables, so a script that changes one
        // changes the character's table.
        if (!child->isObsolete() && dynamic_cast<Character*>(child))
            characters[next++] = child->getLuaTable();
    }
    return characters;
}

Station* LevelObjects::findStationForTreatment(const std::string& treatment) const
{
    if (!m_layers.getGameLayer())
        return nullptr;
    // A station on its way out takes no more patients, whatever it offered.
    Tovan2::GameNode* found = Tovan2::GameTree::findDescendant(
        [&treatment](Tovan2::GameNode* node)
        {
            // Other kinds of node give null here and are turned down before any station method is
            // called.
            auto* station = dynamic_cast<Station*>(node);
            return station && !station->isObsolete() && station->offersTreatment(treatment);
        },
        m_layers.getGameLayer());
    // The test accepted nothing but stations, so this cast fails only for a null result, which
    // stays null.
    return dynamic_cast<Station*>(found);
}

int LevelObjects::collectStationsForTreatment(const std::string& treatment,
                                              std::vector<Station*>& stations) const
{
    Tovan2::GameNode* layer = m_layers.getGameLayer();
    // A station a script suspended is never ticked: it gives nothing while it stands still.
    for (Station* station : collectUnder<Station>(layer,
                                                  [layer, &treatment](Station* station) {
                                                      // Narrows the collected stations to the layer's
                                                      // direct children: one nested inside another node is
                                                      // dropped here, though findStationForTreatment can
                                                      // return it.
                                                      return station->getParent() == layer &&
                                                             !station->isSuspended() &&
                                                             station->offersTreatment(treatment);
                                                  }))
        stations.push_back(station);
    // The vector is not cleared first, so the result counts earlier entries too: with 2 on entry
    // and 3 found it is 5. Pass an empty vector to get the number found.
    return static_cast<int>(stations.size());
}

Desk* LevelObjects::findDeskForQueue(const Queue* queue) const
{
    // A null queue is refused up front; otherwise it would match a desk whose getQueue() is null.
    if (!queue || !m_layers.getGameLayer())
        return nullptr;
    for (Tovan2::GameNode* child = m_layers.getGameLayer()->firstChild(); child; child = child->getSibling())
    {
        Desk* desk = dynamic_cast<Desk*>(child);
        // Compared by address: the desk must own this very queue, not a similar one.
        if (desk && desk->getQueue() == queue)
            return desk;
    }
    return nullptr;
}
