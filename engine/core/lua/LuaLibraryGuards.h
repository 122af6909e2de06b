#pragma once
// The standard library as the scripts get it, with what would take a call out of the budget's
// reach closed or guarded. Lua 5.1 runs some script code with hooks off, where the count hook that
// times every call (LuaCallBudget) cannot stop a loop: a hook function of the script's own, a
// finaliser, and the message handler of an error the hook itself raised. So:
// - the debug library's hook functions raise an error saying they are closed (the scripts keep only
//   its traceback, LuaScriptLibraries), and the library's own functions the engine replaces
//   (newproxy, string.rep, coroutine.create and wrap) are kept out of the scripts' reach;
// - newproxy, the only way a script makes a finaliser, raises the same error;
// - xpcall's message handler is not run for the error the hook raised (the stop or the heap's
//   cap); that error goes on as it is. Any other error reaches the handler as before;
// - string.rep refuses a result past the scripts' memory before building it, and gives the empty
//   text for an empty piece at once (the library would loop over the count).
// The host's own error handler writes the library's traceback, not a script's replacement, for the
// error the hook raised (pushLibraryTraceback).
struct lua_State;

namespace Tovan2
{

class LuaLibraryGuards
{
public:
    // On a new interpreter, after its libraries are open.
    static void install(lua_State* state);
    // [-0, +1] The debug library's own traceback as it was opened (nil when there was none).
    static void pushLibraryTraceback(lua_State* state);
};

} // namespace Tovan2
