// The Lua class "AbstractPlayer": what scripts read of a profile, through the global "player".
#include "engine/app/players/AbstractPlayer.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"

namespace Tovan2
{

void AbstractPlayer::registerLuaClass(LuaState& host)
{
    LuaVar playerClass = createCppClass(host, "AbstractPlayer", std::string());
    if (!playerClass.isTable())
        return;
    bindGetter(playerClass, "getName", "name", [](AbstractPlayer* self) { return self->getName().str(); });
}

} // namespace Tovan2
