// The Lua class "SoundNode": a game node that plays a sound.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/media/sound/SoundNode.h"

namespace Tovan2
{

void SoundNode::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "GameNode"))
        GameNode::registerLuaClass(host);
    createCppClass(host, "SoundNode", "GameNode");
}

} // namespace Tovan2
