/*
 * Gives a profile its name and its Lua table. The name can come from the constructor, a property
 * node or a Lua description, and is saved as one value.
 */
#include "engine/app/players/AbstractPlayer.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/property/PropertyValue.h"

namespace Tovan2
{

AbstractPlayer::AbstractPlayer(const UTF8String& name) : m_name(name)
{
    // The table must exist before the class is set. Called from a constructor, this runs the base
    // version even for subclasses.
    createLuaTable();
    setLuaClass("AbstractPlayer");
}

AbstractPlayer::~AbstractPlayer()
{
    detachFromLua();
}

void AbstractPlayer::createLuaTable()
{
    m_luaTable = makeLuaTable(engineLuaState());
}

void AbstractPlayer::loadFromProperties(const PropertyNode& node)
{
    if (PropertyValuePtr name = node.getValue("name"))
        m_name = name->getText();
}

void AbstractPlayer::loadFromLua(const LuaVar& description)
{
    callSetup(description);
    copySetupTable(description);
    std::string name;
    // A description without "name" keeps the present one.
    if (description.readString("name", name))
        m_name = name;
}

void AbstractPlayer::saveToProperties(PropertyNode& node) const
{
    node.add(new PropertyValue("name", m_name.str(), true));
}

} // namespace Tovan2
