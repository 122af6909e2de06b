#pragma once
// One creator per class name. The object factory keeps them and asks the one registered under a
// class name for new objects, from a Lua description table or from a property node.
#include "engine/core/containers/RefCount.h"

#include <memory>

namespace Tovan2
{

class AbstractProperty;
class BaseObject;
class LuaState;
class LuaVar;

// What node factories hand out: an object counted by its own intrusive count, with a Lua face
// (the scene-graph node and its subclasses). Callers recover the node class with a dynamic cast.
using FactoryNode = iRefCountImpl;

// Creates scene-graph nodes. The created node starts unreferenced: the caller takes the first
// strong reference.
class Factory
{
public:
    virtual ~Factory() = default;

    // Declares the class's Lua class to the host and binds its methods; called when the factory is
    // added to an object factory that has a host.
    virtual void registerLuaClass(LuaState& host) = 0;
    // A new node initialised from the description table; null when none can be made.
    virtual FactoryNode* createFromLua(const LuaVar& description) = 0;
    // A new node initialised from the property (a property node); null when none can be made.
    virtual FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>& node) = 0;
};

// Creates objects other than nodes, owned through shared pointers.
class SharedFactory
{
public:
    virtual ~SharedFactory() = default;

    virtual void registerLuaClass(LuaState& host) = 0;
    // A new object initialised from the description table; empty when none can be made.
    virtual std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) = 0;
    // A new object initialised from the property (a property node); empty when none can be made.
    virtual std::shared_ptr<BaseObject>
    createFromProperties(const std::shared_ptr<AbstractProperty>& node) = 0;
};

} // namespace Tovan2
