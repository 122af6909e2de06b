#include "tools/luadoc/LuaClassCatalogue.h"

#include "engine/core/lua/binding/LuaWrapperBase.h"

#include <lua.hpp>

#include <algorithm>
#include <set>

namespace luadoc
{

namespace
{

// Puts the stack back to its height at construction, on every way out.
class StackRestore
{
public:
    explicit StackRestore(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
    ~StackRestore() { lua_settop(m_state, m_top); }
    StackRestore(const StackRestore&) = delete;
    StackRestore& operator=(const StackRestore&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

// The string keys of the table at the index, read raw (no script runs), sorted.
std::vector<std::string> sortedKeys(lua_State* state, int table)
{
    std::vector<std::string> keys;
    if (!lua_istable(state, table))
        return keys;
    lua_pushnil(state);
    while (lua_next(state, table))
    {
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TSTRING)
            keys.emplace_back(lua_tostring(state, -1));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool isSystemName(const std::string& key)
{
    return key.compare(0, 2, "__") == 0 || key == "class" || key == "classname";
}

// A function scripts may call: not the stand-in of operations that refuse every call.
bool isCallable(lua_State* state, int index)
{
    return lua_isfunction(state, index) &&
           lua_tocfunction(state, index) != &Tovan2::LuaWrapperBase::invalidCall;
}

// The script file of a Lua function ("engine/core.lua"); empty for a native one.
std::string scriptSource(lua_State* state, int index)
{
    if (lua_iscfunction(state, index))
        return std::string();
    lua_Debug info{};
    lua_pushvalue(state, index);
    if (!lua_getinfo(state, ">S", &info) || !info.source)
        return std::string();
    // A chunk loaded from a file is named "@<path>"; any other is named by its own text.
    const std::string source = info.source;
    return source.compare(0, 1, "@") == 0 ? source.substr(1) : std::string("(script text)");
}

// A function worth listing: bound by the engine, or written in a script.
bool isListedFunction(lua_State* state, int index)
{
    if (!lua_isfunction(state, index))
        return false;
    return !lua_iscfunction(state, index) ||
           lua_tocfunction(state, index) == &Tovan2::LuaWrapperBase::dispatch;
}

// The value of field key of the table at the index, through its metatable (the class chain).
bool chainHasCallable(lua_State* state, int table, const std::string& key)
{
    if (!lua_istable(state, table))
        return false;
    lua_getfield(state, table, key.c_str());
    const bool callable = isCallable(state, -1);
    lua_pop(state, 1);
    return callable;
}

ClassEntry readClass(lua_State* state, int classTable, const std::string& name)
{
    StackRestore restore(state);
    ClassEntry entry;
    entry.name = name;
    lua_pushliteral(state, "__base");
    lua_rawget(state, classTable);
    if (lua_istable(state, -1))
    {
        lua_pushliteral(state, "classname");
        lua_rawget(state, -2);
        if (lua_type(state, -1) == LUA_TSTRING)
            entry.base = lua_tostring(state, -1);
    }
    for (const std::string& key : sortedKeys(state, classTable))
    {
        if (isSystemName(key))
            continue;
        lua_pushstring(state, key.c_str());
        lua_rawget(state, classTable);
        if (isCallable(state, -1))
            entry.methods.push_back(key);
        lua_pop(state, 1);
    }
    lua_pushliteral(state, "__getters");
    lua_rawget(state, classTable);
    const int getters = lua_gettop(state);
    lua_pushliteral(state, "__setters");
    lua_rawget(state, classTable);
    const int setters = lua_gettop(state);
    std::set<std::string> names;
    for (const std::string& key : sortedKeys(state, getters))
        names.insert(key);
    for (const std::string& key : sortedKeys(state, setters))
        names.insert(key);
    for (const std::string& key : names)
        entry.properties.push_back(
            {key, chainHasCallable(state, getters, key), chainHasCallable(state, setters, key)});
    return entry;
}

void readClasses(lua_State* state, int registry, Catalogue& catalogue)
{
    lua_getfield(state, registry, "declared");
    const int declared = lua_gettop(state);
    lua_getfield(state, registry, "native");
    const int native = lua_gettop(state);
    if (!lua_istable(state, declared))
        return;
    for (const std::string& name : sortedKeys(state, native))
    {
        lua_getfield(state, declared, name.c_str());
        if (lua_istable(state, -1))
            catalogue.classes.push_back(readClass(state, lua_gettop(state), name));
        lua_pop(state, 1);
    }
    lua_getfield(state, registry, "common");
    const int common = lua_gettop(state);
    for (const std::string& key : sortedKeys(state, common))
    {
        lua_getfield(state, common, key.c_str());
        if (isCallable(state, -1))
            catalogue.commonMethods.push_back(key);
        lua_pop(state, 1);
    }
}

// The class name of an object: its metatable is a class table, which names itself.
std::string objectClass(lua_State* state, int index)
{
    if (!lua_istable(state, index) || !lua_getmetatable(state, index))
        return std::string();
    lua_pushliteral(state, "classname");
    lua_rawget(state, -2);
    std::string name;
    // A class table is its own class; only an object's metatable names another table.
    if (lua_type(state, -1) == LUA_TSTRING && !lua_rawequal(state, index, -2))
    {
        lua_pushliteral(state, "class");
        lua_rawget(state, -3);
        const bool isClassTable = lua_rawequal(state, -1, -3) != 0;
        lua_pop(state, 1);
        if (isClassTable)
            name = lua_tostring(state, -1);
    }
    lua_pop(state, 2);
    return name;
}

void readGlobals(lua_State* state, Catalogue& catalogue)
{
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    const int globals = lua_gettop(state);
    for (const std::string& key : sortedKeys(state, globals))
    {
        StackRestore restore(state);
        lua_pushstring(state, key.c_str());
        lua_rawget(state, globals);
        const int value = lua_gettop(state);
        if (isListedFunction(state, value))
        {
            catalogue.functions.push_back({key, scriptSource(state, value)});
            continue;
        }
        const std::string className = objectClass(state, value);
        if (!className.empty())
        {
            catalogue.objects.push_back({key, className});
            continue;
        }
        // Plain tables one level down ("tovan", "anim"); class tables and objects have metatables.
        const bool plainTable = lua_istable(state, value) && !lua_getmetatable(state, value);
        if (!plainTable || key == "_G" || key == "package" || key == "__classes")
            continue;
        for (const std::string& inner : sortedKeys(state, value))
        {
            lua_pushstring(state, inner.c_str());
            lua_rawget(state, value);
            if (isListedFunction(state, -1))
                catalogue.functions.push_back({key + "." + inner, scriptSource(state, lua_gettop(state))});
            lua_pop(state, 1);
        }
    }
}

} // namespace

Catalogue readCatalogue(lua_State* state)
{
    Catalogue catalogue;
    if (!state || !lua_checkstack(state, 32))
        return catalogue;
    StackRestore restore(state);
    lua_getglobal(state, "__classes");
    const int registry = lua_gettop(state);
    if (!lua_istable(state, registry))
        return catalogue;
    readClasses(state, registry, catalogue);
    readGlobals(state, catalogue);
    std::sort(catalogue.functions.begin(), catalogue.functions.end(),
              [](const FunctionEntry& a, const FunctionEntry& b) { return a.name < b.name; });
    return catalogue;
}

} // namespace luadoc
