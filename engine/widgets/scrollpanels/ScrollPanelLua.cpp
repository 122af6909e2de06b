// The Lua class "ScrollPanel" and the factory that makes scroll panels. Scripts reach the scroll
// position through the scrollbars and the panel's "onScroll".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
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

std::shared_ptr<Factory> ScrollPanel::createFactory()
{
    return std::make_shared<NodeFactory<ScrollPanel>>();
}

} // namespace Tovan2
