#pragma once
// What a higher layer hears of a failed call into the scripts. Each protected call takes the next
// stamp of its host as it begins (LuaState::callStamp); once the call has failed, the installed hook
// is told the stamp the call began with. Whatever native code took for the scripts at a stamp not
// below it was taken during the failed call.
#include <cstdint>

namespace Tovan2
{

class iScriptErrorHook
{
public:
    virtual ~iScriptErrorHook() = default;
    // After the failed call's error has been reported; the hook only takes note (no Lua runs).
    virtual void onScriptCallFailed(uint64_t callBegan) = 0;
};

} // namespace Tovan2
