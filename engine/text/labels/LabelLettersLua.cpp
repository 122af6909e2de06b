// The Lua class "LabelLetters" and the factory that makes such labels.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/text/labels/LabelLetters.h"

namespace Tovan2
{

void LabelLetters::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Label"))
        Label::registerLuaClass(host);
    createCppClass(host, "LabelLetters", "Label");
}

std::shared_ptr<Factory> LabelLetters::createFactory()
{
    return std::make_shared<NodeFactory<LabelLetters>>();
}

} // namespace Tovan2
