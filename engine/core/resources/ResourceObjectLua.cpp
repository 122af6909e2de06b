// The Lua class "ResourceObject" and the classes of the resource kinds on it.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/resources/ResourceObject.h"

namespace Tovan2
{

void ResourceObject::registerKindLuaClass(LuaState& host, const std::string& className)
{
    if (!hasLuaClass(host, "ResourceObject"))
        createCppClass(host, "ResourceObject", "");
    // A kind registered under two factory names is declared once.
    if (className != "ResourceObject" && !hasLuaClass(host, className))
        createCppClass(host, className, "ResourceObject");
}

} // namespace Tovan2
