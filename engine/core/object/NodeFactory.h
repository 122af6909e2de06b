#pragma once
// The usual node factory: a node class made from fixed constructor arguments, then loaded from the
// description table ("set") or from the property node ("loadFromProperties"); its Lua class is
// declared by the class's own static registerLuaClass.
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"

#include <tuple>
#include <utility>

namespace Tovan2
{

template <class Node, class... Args> class NodeFactory : public Factory
{
public:
    explicit NodeFactory(Args... args) : m_args(std::move(args)...) {}

    void registerLuaClass(LuaState& host) override { Node::registerLuaClass(host); }

    FactoryNode* createFromLua(const LuaVar& description) override
    {
        Node* node = make();
        // Counted while the description is read: what it runs may take and drop references to the
        // new node (a level that becomes current and is replaced), which must not free it here.
        FactoryNode* counted = node;
        counted->addRef();
        node->applyDescription(description);
        counted->releaseKeepAlive();
        return node;
    }

    FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>& property) override
    {
        Node* node = make();
        node->loadFromProperties(dynamic_cast<const PropertyNode*>(property.get()));
        return node;
    }

private:
    Node* make() const
    {
        return std::apply([](const Args&... args) { return new Node(args...); }, m_args);
    }

    std::tuple<Args...> m_args;
};

} // namespace Tovan2
