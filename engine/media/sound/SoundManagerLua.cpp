// The sound manager's Lua functions in the engine table: "loopSound", "stopLoop" and "stopAllLoops".
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/media/sound/SoundManager.h"

namespace Tovan2
{

void SoundManager::publishLuaFunctions(LuaState* luaState)
{
    // Without a state or an interpreter nothing is bound, and the call returns quietly.
    if (!luaState || !luaState->getInterpreter())
        return;
    LuaVar tovan = luaState->getEngineTable();
    // Each function captures the shared link, not this manager. The captured copy keeps the link
    // itself alive for as long as Lua holds the function, and every call tests the manager pointer
    // inside it first, so a call made while that pointer is null does nothing.
    std::shared_ptr<SoundManager*> link = m_scriptLink;
    bindFunction(tovan, "loopSound",
                 [link](std::string text)
                 {
                     if (*link)
                         (*link)->loopSound(text);
                 });
    bindFunction(tovan, "stopLoop",
                 [link](std::string text)
                 {
                     if (*link)
                         (*link)->stopLoop(text);
                 });
    bindFunction(tovan, "stopAllLoops",
                 [link]()
                 {
                     if (*link)
                         (*link)->stopAllLoops();
                 });
}

} // namespace Tovan2
