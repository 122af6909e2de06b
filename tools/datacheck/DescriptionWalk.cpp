/*
 * Collects the classes, resources and texts a Lua description names by recursing through its
 * tables with the raw C API. walkDescription() pushes the root and hands it to a Walker, whose
 * walk() passes string fields under string keys to note(), which sorts them by key name into
 * entries. The steps share one Lua stack, so each helper must leave it as high as it found it.
 * Entries come in lua_next order, which Lua leaves unspecified.
 */
#include "tools/datacheck/DescriptionWalk.h"

#include "engine/core/lua/LuaStackGuard.h"

#include <lua.hpp>

#include <cstdio>
#include <map>
#include <set>

namespace datacheck
{

namespace
{

const std::map<std::string, std::string>& resourceKeys()
{
    static const std::map<std::string, std::string> keys = {
        {"image", "image"},
        {"imageId", "image"},
        {"background", "image"},
        {"cursorimage", "image"},
        {"checkImage", "image"},
        {"stockImage", "image"},
        {"mask", "mask"},
        {"font", "font"},
        {"sound", "sound"},
        {"clicksound", "sound"},
        {"clickSound", "sound"},
        {"onsound", "sound"},
        {"onSound", "sound"},
        {"offsound", "sound"},
        {"offSound", "sound"},
        {"workSound", "sound"},
        {"workStartSound", "sound"},
        {"loopSound", "sound"},
    };
    return keys;
}

const std::set<std::string> kTextKeys = {"textid", "textId", "textID", "headerId", "subTextId"};

// The root is depth 0, so a table at depth 32 is still entered and one at 33 is not; this also
// bounds the recursion.
constexpr int kDeepest = 32;

class Walker
{
public:
    Walker(lua_State* state, int limit) : L(state), m_limit(limit) {}

    // Walks the table on the stack's top; false once the limit is passed.
    bool walk(const std::string& path, int depth)
    {
        const void* identity = lua_topointer(L, -1);
        if (m_seen.count(identity) || depth > kDeepest || hasField("__cpp") || hasField("classname"))
            return true;
        // Marked before its fields are read, so a table that contains itself is turned away at the
        // second meeting. A table refused for its depth is not marked and can still be entered by
        // a shorter path.
        m_seen.insert(identity);
        // With a limit of 3 the fourth table sets the cut flag, and false then ends the loop of
        // every level above.
        if (++m_walked > m_limit)
        {
            m_result.cut = true;
            return false;
        }
        if (!lua_checkstack(L, 4))
            return true;
        // An absolute index, because the key and value pushed below shift the relative ones.
        const int table = lua_gettop(L);
        lua_pushnil(L);
        // lua_next needs its key unchanged. lua_tostring would turn a number key into a string in
        // place, so it is called on string keys only.
        while (lua_next(L, table) != 0)
        {
            const std::string at = path + "." + keyText(-2);
            if (lua_type(L, -1) == LUA_TTABLE)
            {
                if (!walk(at, depth + 1))
                {
                    // Drops this level's key and value, so that the level above finds its own
                    // value on top again.
                    lua_pop(L, 2);
                    return false;
                }
            }
            else if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING)
                note(table, lua_tostring(L, -2), lua_tostring(L, -1), at);
            lua_pop(L, 1);
        }
        return true;
    }

    DescriptionWalk take() { return std::move(m_result); }

private:
    bool hasField(const char* name)
    {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        return present;
    }

    // The key as the interpreter's tostring gives it, its metatable left alone.
    std::string keyText(int index)
    {
        char buffer[64];
        switch (lua_type(L, index))
        {
        case LUA_TSTRING:
            return std::string(lua_tostring(L, index), lua_objlen(L, index));
        case LUA_TNUMBER:
            std::snprintf(buffer, sizeof(buffer), LUA_NUMBER_FMT, lua_tonumber(L, index));
            return buffer;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        default:
            std::snprintf(buffer, sizeof(buffer), "%s: %p", lua_typename(L, lua_type(L, index)),
                          lua_topointer(L, index));
            return buffer;
        }
    }

    std::string rawString(int table, const char* name)
    {
        lua_pushstring(L, name);
        lua_rawget(L, table);
        std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    void note(int table, const std::string& key, const std::string& value, const std::string& at)
    {
        // The value "theme" under "music" becomes "MUSIC_theme". A resource takes its section from
        // a sibling field of the same table, or "" when that field is no string.
        if (key == "class")
            m_result.entries.push_back({"class", value, "", at});
        else if (key == "music")
            m_result.entries.push_back({"music", "MUSIC_" + value, "music", at});
        else if (auto kind = resourceKeys().find(key); kind != resourceKeys().end())
            m_result.entries.push_back(
                {kind->second, value, rawString(table, kind->second == "sound" ? "soundsection" : "section"),
                 at});
        else if (kTextKeys.count(key))
            m_result.entries.push_back({"text", value, "", at});
    }

    lua_State* L;
    int m_limit;
    int m_walked = 0;
    std::set<const void*> m_seen;
    DescriptionWalk m_result;
};

} // namespace

DescriptionWalk walkDescription(const Tovan2::LuaVar& root, int tableLimit)
{
    lua_State* L = root.getInterpreter();
    // Without an interpreter or a table the result is empty and not marked as cut.
    if (!L || !root.isTable())
        return {};
    Tovan2::LuaStackGuard guard(root.getHost());
    Walker walker(L, tableLimit);
    root.push();
    walker.walk("", 0);
    return walker.take();
}

} // namespace datacheck
