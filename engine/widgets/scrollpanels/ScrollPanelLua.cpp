// The Lua class "ScrollPanel" and the factory that makes scroll panels. Scripts reach the scroll
// position through the scrollbars and the panel's "onScroll".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/scrollpanels/ScrollPanel.h"

namespace Tovan2
{

void ScrollPanel::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    createCppClass(host, "ScrollPanel", "Sprite");
}

void ScrollPanel::_Factory::registerLuaClass(LuaState& host)
{
    ScrollPanel::registerLuaClass(host);
}

FactoryNode* ScrollPanel::_Factory::createFromLua(const LuaVar& description)
{
    ScrollPanel* panel = new ScrollPanel();
    panel->set(description);
    return panel;
}

FactoryNode* ScrollPanel::_Factory::createFromProperties(const std::shared_ptr<AbstractProperty>& node)
{
    ScrollPanel* panel = new ScrollPanel();
    panel->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
    return panel;
}

std::shared_ptr<Factory> ScrollPanel::createFactory()
{
    return std::make_shared<_Factory>();
}

} // namespace Tovan2
