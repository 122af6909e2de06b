#pragma once
// The object accessors of the script class system, in native code: "engine/core.lua" stores them
// as the "__index" and "__newindex" of its class tables when the host offers them (the preloaded
// module "engine.classaccess"), and keeps Lua versions of the same steps for an interpreter without.
//
// Reading a field that an object lacks: the class and its bases first (class[key], so methods), then
// the "__getters" entry of the class or of a base, called with the object. Assigning: the
// "__setters" entry called with the object and the value, or else a raw assignment into the object.
// A bound function found there is called in place, without a Lua call of its own.
struct lua_State;

namespace Tovan2
{

// The module's loader: leaves the table {index = ..., newindex = ...}.
int openClassAccess(lua_State* state);

} // namespace Tovan2
