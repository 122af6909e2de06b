// The Lua class "Tooltip" and the factory that makes tooltips over the game tree's root.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/text/labels/Tooltip.h"

namespace Tovan2
{

void Tooltip::registerLuaClass(LuaState& host)
{
    createCppClass(host, "Tooltip", "");
}

// The factory's virtual call passes on to the static function of the same name; without the
// qualifier it would call itself.
void Tooltip::_Factory::registerLuaClass(LuaState& host)
{
    Tooltip::registerLuaClass(host);
}

std::shared_ptr<BaseObject> Tooltip::_Factory::createFromLua(const LuaVar& description)
{
    // The root is held weakly. Once it is gone the tooltip is built with a null root, and its
    // update keeps the label hidden.
    auto tooltip = std::make_shared<Tooltip>(m_root.lock().get());
    tooltip->loadFromLua(description);
    return tooltip;
}

std::shared_ptr<BaseObject>
Tooltip::_Factory::createFromProperties(const std::shared_ptr<AbstractProperty>& node)
{
    auto tooltip = std::make_shared<Tooltip>(m_root.lock().get());
    // A property that is no PropertyNode casts to null; loading then returns at once and the
    // tooltip keeps its default delays.
    tooltip->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
    return tooltip;
}

std::shared_ptr<SharedFactory> Tooltip::createFactory(GameNode* root)
{
    return std::make_shared<_Factory>(root);
}

} // namespace Tovan2
