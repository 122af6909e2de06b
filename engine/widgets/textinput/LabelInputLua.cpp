// The Lua class "LabelInput" and the factory that makes text inputs.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/widgets/textinput/LabelInput.h"

namespace Tovan2
{

void LabelInput::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    createCppClass(host, "LabelInput", "Sprite");
}

std::shared_ptr<Factory> LabelInput::createFactory()
{
    return std::make_shared<NodeFactory<LabelInput>>();
}

} // namespace Tovan2
