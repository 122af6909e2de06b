/*
 * Builds animation trees from Lua descriptions or property nodes and forwards the class
 * registration. Both builders use AnimTree::create, so a tree refers to itself before it loads
 * anything.
 */
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFactory.h"

namespace Tovan2
{

void AnimTreeFactory::registerLuaClass(LuaState& host)
{
    AnimTree::registerLuaClass(host);
}

std::shared_ptr<BaseObject> AnimTreeFactory::createFromLua(const LuaVar& description)
{
    std::shared_ptr<AnimTree> tree = AnimTree::create();
    tree->loadFromLua(description);
    return tree;
}

std::shared_ptr<BaseObject>
AnimTreeFactory::createFromProperties(const std::shared_ptr<AbstractProperty>& node)
{
    std::shared_ptr<AnimTree> tree = AnimTree::create();
    // A node of another type casts to null here.
    tree->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
    return tree;
}

} // namespace Tovan2
