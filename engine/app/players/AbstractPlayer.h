#pragma once
// A player profile: a named object with a Lua face. The game derives its own profile classes and
// stores their progress through the save and load hooks; the base stores only the name.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/text/UTF8String.h"

#include <memory>

namespace Tovan2
{

class AbstractPlayer : public BaseObject, public LuaObject
{
public:
    explicit AbstractPlayer(const UTF8String& name = UTF8String());
    ~AbstractPlayer() override;
    AbstractPlayer(const AbstractPlayer&) = delete;
    AbstractPlayer& operator=(const AbstractPlayer&) = delete;

    // Takes the name from "name" when the node has it.
    virtual void loadFromProperties(const PropertyNode& node);
    // Runs the description's setups, copies its fields into the Lua table, then reads "name".
    virtual void loadFromLua(const LuaVar& description);
    // Adds the untyped value "name". A subclass calls this first, then adds its progress and sets
    // the node's type keyword to its own class name, so that the player list re-creates it.
    virtual void saveToProperties(PropertyNode& node) const;
    // The profile's own file: nothing is stored in the base, so no own file is written.
    virtual void saveOwnFile(PropertyNode& /*node*/) const {}
    virtual void loadOwnFile(const PropertyNode& /*node*/) {}
    // Called when the profile stops being the current one.
    virtual void deactivate() {}
    // Whether loadFromProperties had to leave out or correct entries of its node: the profile is
    // usable, but the file that held it is kept aside before the next save replaces it.
    virtual bool hasDamagedEntries() const { return false; }

    const UTF8String& getName() const { return m_name; }
    void setName(const UTF8String& name) { m_name = name; }

    // LuaObject.
    LuaVar& getLuaTable() override { return m_luaTable; }
    void createLuaTable() override;

    // Declares the Lua class "AbstractPlayer" (no base) with "getName" and the property "name".
    static void registerLuaClass(LuaState& host);

private:
    UTF8String m_name;
    LuaVar m_luaTable;
};

// The object-factory entry of a profile class T (derived from AbstractPlayer, default-constructible,
// with a static registerLuaClass). The game registers one per profile class it saves.
template <class T> class PlayerFactory : public SharedFactory
{
public:
    void registerLuaClass(LuaState& host) override { T::registerLuaClass(host); }
    std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override
    {
        auto player = std::make_shared<T>();
        player->loadFromLua(description);
        return player;
    }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        auto player = std::make_shared<T>();
        if (auto* properties = dynamic_cast<const PropertyNode*>(node.get()))
            player->loadFromProperties(*properties);
        return player;
    }
};

} // namespace Tovan2
