#pragma once
// Everything scripts can call, found at start-up in the interpreter itself, so that a binding added
// later is fuzzed without touching the target: per native class the functions of its class table,
// its "__getters" and its "__setters", its bases' and the common ones; and the bound functions
// reachable from the globals and the global tables one level down ("tovan", "anim" …).
#include "engine/core/lua/binding/LuaWrapperBase.h"

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace scriptfuzz
{

struct Callable
{
    enum Kind
    {
        METHOD,   // f(self, ...)
        GETTER,   // f(self)
        SETTER,   // f(self, value)
        FUNCTION, // f(...)
    };

    Kind kind;
    std::string name; // "Sprite.setScale", "Sprite.__setters.x", "tovan.loopSound"
    int reference;    // of the function, in the registry
};

class Catalogue
{
public:
    // Names left out: calls that end the program, and any the target is told to skip.
    explicit Catalogue(std::set<std::string> excluded) : m_excluded(std::move(excluded)) {}

    void build(lua_State* state)
    {
        lua_getglobal(state, "__classes");
        const int registry = lua_gettop(state);
        lua_getfield(state, registry, "native");
        for (const std::string& name : sortedKeys(state, lua_gettop(state)))
            addClass(state, registry, name);
        lua_settop(state, registry - 1);
        addGlobals(state);
    }

    // The callables of a native class; empty for an unknown name.
    const std::vector<int>& forClass(const std::string& nativeClass) const
    {
        static const std::vector<int> none;
        auto found = m_classes.find(nativeClass);
        return found == m_classes.end() ? none : found->second;
    }
    const std::vector<int>& globals() const { return m_globals; }
    const Callable& at(int index) const { return m_callables[static_cast<size_t>(index)]; }
    size_t size() const { return m_callables.size(); }

    // Names worth using as table keys: every property and method name, once.
    std::vector<std::string> memberNames() const
    {
        std::set<std::string> names;
        for (const Callable& callable : m_callables)
            names.insert(callable.name.substr(callable.name.rfind('.') + 1));
        return std::vector<std::string>(names.begin(), names.end());
    }

private:
    static std::vector<std::string> sortedKeys(lua_State* state, int table)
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

    static bool isBound(lua_State* state, int index)
    {
        return lua_tocfunction(state, index) == &Tovan2::LuaWrapperBase::dispatch;
    }

    // The function at the top, popped; a callable unless its name is excluded or the class already
    // has one under that key (the most derived class wins).
    void take(lua_State* state, Callable::Kind kind, const std::string& name, const std::string& key,
              std::set<std::string>& seen, std::vector<int>& list)
    {
        if (m_excluded.count(name) || !seen.insert(std::to_string(kind) + key).second)
        {
            lua_pop(state, 1);
            return;
        }
        // One reference per function, shared by every class that inherits it.
        const void* identity = lua_topointer(state, -1);
        auto known = m_byFunction.find({identity, kind});
        if (known != m_byFunction.end())
        {
            lua_pop(state, 1);
            list.push_back(known->second);
            return;
        }
        const int index = static_cast<int>(m_callables.size());
        m_callables.push_back({kind, name, luaL_ref(state, LUA_REGISTRYINDEX)});
        m_byFunction[{identity, kind}] = index;
        list.push_back(index);
    }

    // The functions of the table at the index, under the prefix, of the kind.
    void takeFunctions(lua_State* state, int table, Callable::Kind kind, const std::string& prefix,
                       std::set<std::string>& seen, std::vector<int>& list)
    {
        for (const std::string& key : sortedKeys(state, table))
        {
            lua_pushstring(state, key.c_str());
            lua_rawget(state, table);
            if (lua_isfunction(state, -1))
                take(state, kind, prefix + key, key, seen, list);
            else
                lua_pop(state, 1);
        }
    }

    void addClass(lua_State* state, int registry, const std::string& name)
    {
        std::vector<int>& list = m_classes[name];
        std::set<std::string> seen;
        const int top = lua_gettop(state);
        lua_getfield(state, registry, "declared");
        lua_getfield(state, -1, name.c_str());
        while (lua_istable(state, -1))
        {
            const int klass = lua_gettop(state);
            lua_getfield(state, klass, "classname");
            const std::string className = lua_isstring(state, -1) ? lua_tostring(state, -1) : name;
            lua_pop(state, 1);
            takeFunctions(state, klass, Callable::METHOD, className + ".", seen, list);
            lua_getfield(state, klass, "__getters");
            takeFunctions(state, lua_gettop(state), Callable::GETTER, className + ".__getters.", seen, list);
            lua_getfield(state, klass, "__setters");
            takeFunctions(state, lua_gettop(state), Callable::SETTER, className + ".__setters.", seen, list);
            lua_settop(state, klass);
            lua_pushstring(state, "__base");
            lua_rawget(state, klass);
        }
        lua_settop(state, top);
        lua_getfield(state, registry, "common");
        takeFunctions(state, lua_gettop(state), Callable::METHOD, "common.", seen, list);
        lua_settop(state, top);
    }

    void addGlobals(lua_State* state)
    {
        std::set<std::string> seen;
        const int top = lua_gettop(state);
        lua_pushvalue(state, LUA_GLOBALSINDEX);
        const int globals = lua_gettop(state);
        for (const std::string& key : sortedKeys(state, globals))
        {
            lua_getfield(state, globals, key.c_str());
            if (isBound(state, -1))
            {
                take(state, Callable::FUNCTION, key, key, seen, m_globals);
                continue;
            }
            // Object faces and class tables are reached through their classes.
            const bool plainTable = lua_istable(state, -1) && !lua_getmetatable(state, -1);
            if (plainTable && key != "_G" && key != "package" && key != "__classes")
            {
                const int table = lua_gettop(state);
                for (const std::string& inner : sortedKeys(state, table))
                {
                    lua_getfield(state, table, inner.c_str());
                    if (isBound(state, -1))
                        take(state, Callable::FUNCTION, key + "." + inner, key + "." + inner, seen,
                             m_globals);
                    else
                        lua_pop(state, 1);
                }
            }
            lua_settop(state, globals);
        }
        lua_settop(state, top);
    }

    std::set<std::string> m_excluded;
    std::vector<Callable> m_callables;
    std::map<std::string, std::vector<int>> m_classes;
    std::vector<int> m_globals;
    std::map<std::pair<const void*, Callable::Kind>, int> m_byFunction;
};

} // namespace scriptfuzz
