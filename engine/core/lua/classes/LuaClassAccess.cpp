#include "engine/core/lua/classes/LuaClassAccess.h"

#include "engine/core/lua/binding/LuaWrapperBase.h"

#include <lua.hpp>

#include <cstdint>

namespace Tovan2
{

// Entered from Lua as metamethods: no object with a destructor lives in these frames, since a Lua
// error raised by a script's accessor passes through them.
namespace
{

// Registry keys: the set of every cache (weak keys), and whether any of them may hold entries.
char kCachesKey;
char kFilledKey;

void pushRegistryField(lua_State* state, char* key)
{
    lua_pushlightuserdata(state, key);
    lua_rawget(state, LUA_REGISTRYINDEX);
}

void setRegistryField(lua_State* state, char* key)
{
    lua_pushlightuserdata(state, key);
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

// Empties every class's cache of this interpreter: a watched table gained a key, or a class was
// (re)linked. Caches that nothing filled since the last time are not walked.
void invalidate(lua_State* state)
{
    pushRegistryField(state, &kFilledKey);
    const bool filled = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    if (!filled)
        return;
    pushRegistryField(state, &kCachesKey);
    if (lua_type(state, -1) == LUA_TTABLE)
    {
        lua_pushnil(state);
        while (lua_next(state, -2))
        {
            lua_pop(state, 1);
            lua_pushnil(state);
            while (lua_next(state, -2))
            {
                lua_pop(state, 1);
                lua_pushvalue(state, -1);
                lua_pushnil(state);
                lua_rawset(state, -4); // clearing a field while traversing is allowed
            }
        }
    }
    lua_pop(state, 1);
    lua_pushboolean(state, 0);
    setRegistryField(state, &kFilledKey);
}

// The __newindex of the metatables of class tables, of the common table and of the "__getters" and
// "__setters" tables: the assignment as without it, and the caches forget what they knew.
int changed(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE); // scripts may call it themselves
    lua_settop(state, 3);
    lua_rawset(state, 1);
    invalidate(state);
    return 0;
}

int invalidateAll(lua_State* state)
{
    invalidate(state);
    return 0;
}

// True when the table at the index, and every table its lookups pass on to through "__index"
// tables, has `changed` as its metatable's __newindex, so that no key can appear in any of them
// unseen. A chain of more than kMaxChain tables is not trusted (nor walked for ever).
constexpr int kMaxChain = 64;

// The field of the table on top, without metamethods, pushed.
void rawField(lua_State* state, const char* name)
{
    lua_pushstring(state, name);
    lua_rawget(state, -2);
}

bool watchedChain(lua_State* state, int table)
{
    lua_pushvalue(state, table);
    for (int i = 0; i < kMaxChain; ++i)
    {
        if (!lua_getmetatable(state, -1))
        {
            lua_pop(state, 1);
            return false;
        }
        rawField(state, "__newindex");
        bool watched = lua_tocfunction(state, -1) == changed;
        lua_pop(state, 1);
        rawField(state, "__index");
        int next = lua_type(state, -1);
        lua_replace(state, -3);
        lua_pop(state, 1);
        if (!watched || (next != LUA_TTABLE && next != LUA_TNIL))
        {
            lua_pop(state, 1);
            return false;
        }
        if (next == LUA_TNIL)
        {
            lua_pop(state, 1);
            return true;
        }
    }
    lua_pop(state, 1);
    return false;
}

// Pushes the table along the chain from the table at the index that holds the key (at keyIndex)
// itself, or nil when the holder cannot be named.
void pushHolder(lua_State* state, int table, int keyIndex)
{
    lua_pushvalue(state, table);
    for (int i = 0; i < kMaxChain && lua_type(state, -1) == LUA_TTABLE; ++i)
    {
        lua_pushvalue(state, keyIndex);
        lua_rawget(state, -2);
        bool here = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (here)
            return;
        if (!lua_getmetatable(state, -1))
            break;
        rawField(state, "__index");
        lua_replace(state, -3);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    lua_pushnil(state);
}

// Calls the accessor on top of the stack (at the index given) with the object and, for a setter,
// the value; the number of results left (0 or 1) when wanted.
int callAccessor(lua_State* state, int accessor, int object, int value, bool wantResult)
{
    if (LuaWrapperBase* bound = LuaWrapperBase::pushBound(state, accessor))
    {
        const int base = accessor + 1; // the binding userdata
        lua_pushvalue(state, object);
        if (value)
            lua_pushvalue(state, value);
        return LuaWrapperBase::callBound(bound, state, base) > 0 && wantResult ? 1 : 0;
    }
    lua_pushvalue(state, accessor);
    lua_pushvalue(state, object);
    if (value)
        lua_pushvalue(state, value);
    lua_call(state, value ? 2 : 1, wantResult ? 1 : 0);
    return wantResult ? 1 : 0;
}

// ---- one class's accessors -------------------------------------------------------------------
// A reader keeps its cache as its environment, key -> what the key turned out to be:
// - a userdata whose environment is the base (or common table) that holds the key as a field,
//   for a chain that reports every new key: the field is read there, without the walk up;
// - true for a field of the class itself, or of a chain that does not report new keys: read
//   through the class;
// - the "__getters" table holding the key's getter, which also says that no field of the class
//   or of its bases has the key;
// - false when neither has it.
// An environment is always a table, whatever scripts do to the function or the userdata, so the
// fast path reads them raw. Upvalues: the class, the getters table the cache was made for, and
// its name.
enum Upvalue
{
    kClass = 1,
    kAccessors,
    kName,
    kReaderUpvalues = kName
};

constexpr int kCache = LUA_ENVIRONINDEX;

inline int up(int n)
{
    return lua_upvalueindex(n);
}

// Scripts that read many different keys do not grow a cache without end.
constexpr int kMaxEntries = 256;

// True when the class still has the "__getters" table the cache was made for; pushes one value.
bool accessorsUnchanged(lua_State* state)
{
    if (lua_type(state, up(kClass)) != LUA_TTABLE)
    {
        lua_pushnil(state);
        return false;
    }
    lua_pushvalue(state, up(kName));
    lua_rawget(state, up(kClass));
    return lua_rawequal(state, -1, up(kAccessors)) != 0;
}

// A class whose "__getters" table was replaced starts its cache again. Leaves the stack as it was.
void checkAccessors(lua_State* state)
{
    if (accessorsUnchanged(state) || lua_type(state, up(kClass)) != LUA_TTABLE)
    {
        lua_pop(state, 1);
        return;
    }
    lua_replace(state, up(kAccessors));
    lua_pushnil(state);
    while (lua_next(state, kCache))
    {
        lua_pop(state, 1);
        lua_pushvalue(state, -1);
        lua_pushnil(state);
        lua_rawset(state, kCache);
    }
}

// Only text keys are kept: a table or function used as a key stays collectable.
void store(lua_State* state, int key, int value)
{
    if (lua_type(state, key) != LUA_TSTRING)
        return;
    int entries = 0;
    lua_pushnil(state);
    while (lua_next(state, kCache))
    {
        lua_pop(state, 1);
        if (++entries >= kMaxEntries)
        {
            lua_pop(state, 1);
            return;
        }
    }
    lua_pushvalue(state, key);
    lua_pushvalue(state, value);
    lua_rawset(state, kCache);
    lua_pushboolean(state, 1);
    setRegistryField(state, &kFilledKey);
}

// Pushes the cache entry of a field the class or a base has (the key at 2): a userdata that names
// the base holding it when the whole chain reports new keys (a key that appears nearer, or a
// chain linked anew, empties the cache), true otherwise.
void pushFieldEntry(lua_State* state)
{
    const int top = lua_gettop(state);
    if (lua_type(state, up(kClass)) == LUA_TTABLE && watchedChain(state, up(kClass)))
    {
        pushHolder(state, up(kClass), 2);
        if (lua_type(state, -1) == LUA_TTABLE && !lua_rawequal(state, -1, up(kClass)))
        {
            lua_newuserdata(state, 0);
            lua_insert(state, -2);
            lua_setfenv(state, -2);
            return;
        }
    }
    lua_settop(state, top);
    lua_pushboolean(state, 1);
}

// Values: the object, the key. Finds, in this order, a field of the class or of a base, then the
// getter of the class or of a base, called with the object.
int readSlow(lua_State* state)
{
    lua_settop(state, 2);
    lua_pushvalue(state, 2);
    lua_gettable(state, up(kClass)); // 3: the class and its bases
    if (!lua_isnil(state, 3))
    {
        pushFieldEntry(state);
        store(state, 2, 4);
        lua_settop(state, 3);
        return 1;
    }
    if (lua_type(state, up(kClass)) != LUA_TTABLE)
        return 0;
    lua_pushvalue(state, up(kName));
    lua_rawget(state, up(kClass)); // 4: the getters
    if (lua_type(state, 4) != LUA_TTABLE)
        return 0;
    lua_pushvalue(state, 2);
    lua_gettable(state, 4); // 5: the getter of the class or of a base
    const bool found = lua_toboolean(state, 5) != 0;
    if ((found || lua_isnil(state, 5)) && watchedChain(state, up(kClass)) && watchedChain(state, 4))
    {
        if (found)
            pushHolder(state, 4, 2);
        else
            lua_pushboolean(state, 0);
        if (!lua_isnil(state, 6))
            store(state, 2, 6);
        lua_settop(state, 5);
    }
    if (!found)
        return 0;
    return callAccessor(state, 5, 1, 0, true);
}

int readObject(lua_State* state)
{
    lua_settop(state, 2);
    lua_pushvalue(state, 2);
    lua_rawget(state, kCache); // 3: what the key turned out to be
    switch (lua_type(state, 3))
    {
    case LUA_TUSERDATA:
        // A field of a base: read where it was found; a field gone since takes the full read.
        lua_getfenv(state, 3);
        if (lua_type(state, 4) == LUA_TTABLE)
        {
            lua_pushvalue(state, 2);
            lua_rawget(state, 4);
            if (lua_type(state, 5) != LUA_TNIL)
                return 1;
        }
        break;
    case LUA_TBOOLEAN:
        if (lua_toboolean(state, 3))
        {
            // A field of the class or of a base, so a method as a rule: it wins over any getter,
            // so the "__getters" table need not be checked; a field gone since takes the full read.
            lua_pushvalue(state, 2);
            lua_gettable(state, up(kClass));
            if (lua_type(state, 4) != LUA_TNIL)
                return 1;
        }
        else if (accessorsUnchanged(state))
        {
            return 0;
        }
        break;
    case LUA_TTABLE:
        // Assigning the class's existing "__getters" field passes no metamethod: getters look.
        if (accessorsUnchanged(state)) // 4
        {
            lua_pushvalue(state, 2);
            lua_rawget(state, 3); // 5: the getter where it was found
            if (LuaWrapperBase* bound = LuaWrapperBase::pushBound(state, 5))
            {
                lua_pushvalue(state, 1);
                return LuaWrapperBase::callBound(bound, state, 6) > 0 ? 1 : 0;
            }
            if (lua_toboolean(state, 5))
                return callAccessor(state, 5, 1, 0, true);
        }
        break;
    default:
        break;
    }
    lua_settop(state, 2);
    checkAccessors(state);
    return readSlow(state);
}

int assignAny(lua_State* state);

// bind(class): the "__index" and "__newindex" of that class. Assignments go through the setters
// tables directly, which costs no more than a cache would.
int bindClass(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_settop(state, 1);
    lua_pushvalue(state, 1);
    lua_pushliteral(state, "__getters");
    lua_rawget(state, 1);
    lua_pushliteral(state, "__getters");
    lua_pushcclosure(state, readObject, kReaderUpvalues); // 2: class, getters, name
    lua_newtable(state);                                  // 3: the cache
    pushRegistryField(state, &kCachesKey);
    if (lua_type(state, -1) != LUA_TTABLE)
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_createtable(state, 0, 1);
        lua_pushliteral(state, "k");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
        lua_pushvalue(state, -1);
        setRegistryField(state, &kCachesKey);
    }
    lua_pushvalue(state, 3);
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
    lua_setfenv(state, 2);
    lua_pushliteral(state, "__setters");
    lua_pushcclosure(state, assignAny, 1);
    return 2;
}

// ---- the accessors of any class ----------------------------------------------------------------
// For a class table made without bind: the same steps, from the object's metatable each time.

// Upvalue 1: the string "__getters". Values: the object, the key.
int indexObject(lua_State* state)
{
    lua_settop(state, 2);
    if (!lua_getmetatable(state, 1))
    {
        lua_pushliteral(state, "attempt to index the class of an object without one");
        return lua_error(state);
    }
    lua_pushvalue(state, 2);
    lua_gettable(state, 3); // the class and its bases
    if (lua_type(state, 4) != LUA_TNIL)
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_rawget(state, 3);
    if (lua_type(state, 5) != LUA_TTABLE)
        return 0;
    lua_pushvalue(state, 2);
    lua_gettable(state, 5); // the getters of the class and of its bases
    if (!lua_toboolean(state, 6))
        return 0;
    return callAccessor(state, 6, 1, 0, true);
}

// Upvalue 1: the string "__setters". Values: the object, the key, the value.
int assignAny(lua_State* state)
{
    lua_settop(state, 3);
    if (!lua_getmetatable(state, 1))
    {
        lua_pushliteral(state, "attempt to assign through the class of an object without one");
        return lua_error(state);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_rawget(state, 4);
    if (lua_type(state, 5) == LUA_TTABLE)
    {
        lua_pushvalue(state, 2);
        lua_gettable(state, 5); // the setters of the class and of its bases
        if (lua_toboolean(state, 6))
            return callAccessor(state, 6, 1, 3, false);
    }
    // Scripts may call the function themselves, with an object that is no table.
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_settop(state, 3);
    lua_rawset(state, 1);
    return 0;
}

} // namespace

int openClassAccess(lua_State* state)
{
    lua_createtable(state, 0, 5);
    lua_pushliteral(state, "__getters");
    lua_pushcclosure(state, indexObject, 1);
    lua_setfield(state, -2, "index");
    lua_pushliteral(state, "__setters");
    lua_pushcclosure(state, assignAny, 1);
    lua_setfield(state, -2, "newindex");
    lua_pushcfunction(state, bindClass);
    lua_setfield(state, -2, "bind");
    lua_pushcfunction(state, changed);
    lua_setfield(state, -2, "changed");
    lua_pushcfunction(state, invalidateAll);
    lua_setfield(state, -2, "invalidate");
    return 1;
}

} // namespace Tovan2
