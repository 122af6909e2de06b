#pragma once
// The object-factory entry of a modifier class with a default constructor: it registers the
// class's Lua class and makes modifiers from descriptions.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"

#include <memory>

namespace Tovan2
{

template <class T> class ModifierFactory : public SharedFactory
{
public:
    void registerLuaClass(LuaState& host) override { T::registerLuaClass(host); }
    std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override
    {
        auto modifier = std::make_shared<T>();
        modifier->loadFromLua(description);
        return modifier;
    }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        auto modifier = std::make_shared<T>();
        modifier->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
        return modifier;
    }
};

// Animation trees are their own tree, which only AnimTree::create sets up.
class AnimTreeFactory : public SharedFactory
{
public:
    void registerLuaClass(LuaState& host) override;
    std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override;
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override;
};

template <class T> std::shared_ptr<SharedFactory> makeModifierFactory()
{
    return std::make_shared<ModifierFactory<T>>();
}

} // namespace Tovan2
