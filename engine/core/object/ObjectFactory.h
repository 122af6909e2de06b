#pragma once
// Creates engine and game objects by class name, from property nodes or Lua descriptions, through
// the factories registered under the names. A class that exists only in Lua is created by the
// factory of its nearest native base class and then given its own Lua class.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaDescriptionGuard.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/Factory.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Tovan2
{

class LuaMadeTicket;
class LuaObject;

class ObjectFactory
{
public:
    // Publishes "getCppClassNames" in the host's engine table; the host may be null. Once the
    // factory is gone the published function returns nil.
    explicit ObjectFactory(LuaState* host);
    ~ObjectFactory();

    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    // Stores the factory under the name, replacing an earlier one, and registers its Lua class
    // when there is a host. An empty factory removes the name.
    void addFactory(const std::string& className, const std::shared_ptr<Factory>& factory);
    void addSharedFactory(const std::string& className, const std::shared_ptr<SharedFactory>& factory);

    // A node of the class named by the property's type keyword; null when there is no such class
    // (reported in a message box) or for a null property.
    SmartPtr<FactoryNode> createNode(const std::shared_ptr<AbstractProperty>& node);
    // A node of the class named by the description's string "class" ("Sprite" when there is
    // none); null when there is no such class (reported). Also null, with a logged error, for a
    // description that is already being created further up (it contains itself), that lies
    // deeper than the guard's limit of nested creations, or that comes after the guard's limit of
    // creations made while one outermost description is created. Null, reported as the script's,
    // when the scripts already have as many objects from descriptions alive as their bound
    // (LuaMadeBounds); the object made counts against that bound while it lives.
    SmartPtr<FactoryNode> createFromLua(const LuaVar& description);
    // The same for the shared objects.
    std::shared_ptr<BaseObject> createObject(const std::shared_ptr<AbstractProperty>& node);
    // Empty, without a report, when "class" is not a string; guarded and bounded as createFromLua.
    std::shared_ptr<BaseObject> createObjectFromLua(const LuaVar& description);

    // A new table with every registered class name (of both kinds) as key and true as value.
    LuaVar getCppClassNames() const;

    LuaState* getHost() const { return m_host; }

private:
    using FactoryMap = std::unordered_map<std::string, std::shared_ptr<Factory>>;
    using SharedFactoryMap = std::unordered_map<std::string, std::shared_ptr<SharedFactory>>;

    // The factory registered under the name; otherwise the one registered under the name of the
    // class's nearest native base (fallBack is then set). Null when neither exists.
    template <class Map>
    typename Map::mapped_type findFactory(const Map& factories, const std::string& className,
                                          bool& fallBack) const;
    // Gives a fall-back object its Lua class and runs the Lua "init" of a new object.
    void finishObject(LuaObject* object, const std::string& className, bool fallBack,
                      const LuaVar* description);
    void publishLuaFunctions();
    // What is made from a description counts against the scripts' bound on objects (LuaMadeBounds):
    // false, reported, at the bound.
    bool admitMade(LuaMadeTicket& ticket);

    LuaState* m_host;
    FactoryMap m_factories;
    SharedFactoryMap m_sharedFactories;
    // Shared with the engine table's "getCppClassNames", and cleared when the factory dies, since
    // scripts may outlive it.
    std::shared_ptr<ObjectFactory*> m_scriptLink;
    // Objects made from descriptions make their parts through this factory again, so one guard
    // here covers every nesting of descriptions, whichever class reads it.
    LuaDescriptionGuard m_descriptionGuard;
};

} // namespace Tovan2
