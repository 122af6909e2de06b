#pragma once
// The object accessors of the script class system, in native code: "engine/core.lua" stores them
// as the "__index" and "__newindex" of its class tables when the host offers them (the preloaded
// module "engine.classaccess"), and keeps Lua versions of the same steps for an interpreter without.
//
// Reading a field that an object lacks: the class and its bases first (class[key], so methods), then
// the "__getters" entry of the class or of a base, called with the object. Assigning: the
// "__setters" entry called with the object and the value, or else a raw assignment into the object.
// A bound function found there is called in place, without a Lua call of its own.
//
// bind(class) gives one class its own reader, which remembers per key where the lookup ended (the
// class or base holding the field, a getters table, nothing), so that a method of a base or a
// property costs one cache read and one read where it is held instead of the walk up the chain.
// It stays right because every class table, the common table and every "__getters" /
// "__setters" table get `changed` as the "__newindex" of their metatables (a new key empties the
// caches of the interpreter), "engine/core.lua" calls invalidate when it links classes, replaced
// or removed entries are read afresh where they were found, and each read that ends at a getter
// or at nothing first checks that the class still has the "__getters" table the cache was made
// for (a field of the class or of a base wins over any getter, so a method call skips that
// check). A base is remembered as the holder only while the whole chain reports new keys. Keys
// set with rawset and metatables changed by hand are not seen until the next change that is.
struct lua_State;

namespace Tovan2
{

// The module's loader: leaves the table {index, newindex, bind, changed, invalidate}.
int openClassAccess(lua_State* state);

} // namespace Tovan2
