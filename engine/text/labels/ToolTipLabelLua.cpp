// The Lua class "ToolTipLabel" and the factory that makes tooltip labels.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/text/labels/ToolTipLabel.h"

namespace Tovan2
{

void ToolTipLabel::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Label"))
        Label::registerLuaClass(host);
    createCppClass(host, "ToolTipLabel", "Label");
}

std::shared_ptr<Factory> ToolTipLabel::createFactory()
{
    return std::make_shared<NodeFactory<ToolTipLabel>>();
}

} // namespace Tovan2
