// The Lua class "ButtonURL" and the factory that makes link buttons.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/buttons/ButtonURL.h"

namespace Tovan2
{

void ButtonURL::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Button"))
        Button::registerLuaClass(host);
    createCppClass(host, "ButtonURL", "Button");
}

std::shared_ptr<Factory> ButtonURL::createFactory()
{
    return std::make_shared<NodeFactory<ButtonURL>>();
}

} // namespace Tovan2
