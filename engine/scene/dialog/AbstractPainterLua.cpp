// The Lua class "AbstractPainter", the base of the dialog painters' classes.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/scene/dialog/AbstractPainter.h"

namespace Tovan2
{

void AbstractPainter::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "LuaObject"))
        LuaObject::registerLuaClass(host);
    createCppClass(host, "AbstractPainter", "LuaObject");
}

} // namespace Tovan2
