#pragma once
// The string library's pattern functions (find, match, gmatch, gsub) as the scripts get them: Lua
// 5.1's patterns, matched by the engine's own matcher, whose steps count against the time budget
// of the running call like the count hook's instructions. One call of the library's own could run
// for minutes on a pattern such as ".-.-.-.-b" over a few thousand characters, unseen by the hook;
// this one is stopped at the budget with the same error, naming the script line that called it. A
// pattern nested past kMaxMatchDepth is "pattern too complex" (the library's would overflow the
// native stack), and gsub's result is refused past half the scripts' memory cap (joining its pieces
// takes twice its size) before it is built whole.
struct lua_State;

namespace Tovan2
{

class LuaPatterns
{
public:
    static constexpr int kMaxMatchDepth = 200;
    // Matching steps between two looks at the budget's clock.
    static constexpr unsigned kStepsPerLook = 1u << 14;

    // Replaces the four functions of the string table (the library must be open).
    static void install(lua_State* state);
};

} // namespace Tovan2
