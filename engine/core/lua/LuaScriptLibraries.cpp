#include "engine/core/lua/LuaScriptLibraries.h"

#include "engine/core/lua/LuaTextChunks.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Tovan2
{

// The functions below are entered from Lua and left by lua_error (a long jump): no object with a
// destructor lives in them.
namespace
{

// The package.path of the scripts: modules are Lua files of the game's folder.
const char* const kScriptsPackagePath = "./?.lua;./?/init.lua";

// A function taken away: raises naming it (upvalue 1) and why (upvalue 2, may be empty).
int refusedFunction(lua_State* state)
{
    return luaL_error(state, "%s is not available to scripts%s", lua_tostring(state, lua_upvalueindex(1)),
                      lua_tostring(state, lua_upvalueindex(2)));
}

// [-0, +1] A refusing function of that name.
void pushRefused(lua_State* state, const char* name, const char* reason = "")
{
    lua_pushstring(state, name);
    lua_pushstring(state, reason);
    lua_pushcclosure(state, refusedFunction, 2);
}

// A value taken away (io.stdout): any use of it raises naming it (upvalue 1).
int refusedValueUse(lua_State* state)
{
    return luaL_error(state, "%s is not available to scripts", lua_tostring(state, lua_upvalueindex(1)));
}

// [-0, +1] A table standing for a value taken away: reading or writing any of its fields raises.
void pushRefusedValue(lua_State* state, const char* name)
{
    lua_newtable(state);
    lua_createtable(state, 0, 3);
    for (const char* event : {"__index", "__newindex"})
    {
        lua_pushstring(state, name);
        lua_pushcclosure(state, refusedValueUse, 1);
        lua_setfield(state, -2, event);
    }
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    lua_setmetatable(state, -2);
}

bool isKept(const char* key, const char* const* kept)
{
    for (; *kept; ++kept)
        if (std::strcmp(key, *kept) == 0)
            return true;
    return false;
}

// Leaves the library's fields named in kept (a list ending in nullptr) as they are; every other
// one is replaced by its refusal, named "<library>.<field>".
void keepOnly(lua_State* state, const char* library, const char* const* kept)
{
    lua_getfield(state, LUA_GLOBALSINDEX, library);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    const int table = lua_gettop(state);
    // The names first: the table changes below.
    lua_newtable(state);
    int count = 0;
    lua_pushnil(state);
    while (lua_next(state, table))
    {
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TSTRING && !isKept(lua_tostring(state, -1), kept))
        {
            lua_pushvalue(state, -1);
            lua_rawseti(state, table + 1, ++count);
        }
    }
    for (int i = 1; i <= count; ++i)
    {
        lua_rawgeti(state, table + 1, i);
        lua_pushvalue(state, -1);
        lua_rawget(state, table);
        const bool isFunction = lua_isfunction(state, -1);
        lua_pop(state, 1);
        lua_pushfstring(state, "%s.%s", library, lua_tostring(state, -1));
        if (isFunction)
            pushRefused(state, lua_tostring(state, -1));
        else
            pushRefusedValue(state, lua_tostring(state, -1));
        lua_remove(state, -2);
        lua_rawset(state, table);
    }
    lua_settop(state, table - 1);
}

// Raises the message on the top, headed by the place of the script's call.
int raiseWithPlace(lua_State* state)
{
    luaL_where(state, 1);
    lua_insert(state, -2);
    lua_concat(state, 2);
    return lua_error(state);
}

// A load's result as the library gives it: the chunk, or nil and the message; a precompiled
// chunk raises.
int loadResult(lua_State* state, int status)
{
    if (status == 0)
        return 1;
    if (status == kLuaChunkIsBinary)
        return raiseWithPlace(state);
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// Refuses a file a script names outside the game's folder, or the standard input (no name).
void checkGameFile(lua_State* state, const char* function, const char* fileName)
{
    if (!fileName)
        luaL_error(state, "%s of the standard input is not available to scripts", function);
    if (!LuaScriptLibraries::isInsideGameFolder(fileName))
        luaL_error(state,
                   "%s of \"%s\" is not available to scripts: they read only the game's own files, by paths "
                   "inside its data folder",
                   function, fileName);
}

int scriptLoadstring(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    return loadResult(state, loadTextBuffer(state, text, length, chunkName, "loadstring's text"));
}

// load's reader: the function's next piece, kept alive in stack slot 3.
const char* readPieces(lua_State* state, void*, size_t* size)
{
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1))
    {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    lua_replace(state, 3);
    return lua_tolstring(state, 3, size);
}

int scriptLoad(lua_State* state)
{
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_settop(state, 3);
    return loadResult(state, loadTextReader(state, readPieces, nullptr, chunkName, "load's text"));
}

int scriptLoadfile(lua_State* state)
{
    const char* fileName = luaL_optstring(state, 1, nullptr);
    checkGameFile(state, "loadfile", fileName);
    return loadResult(state, loadTextFile(state, fileName));
}

int scriptDofile(lua_State* state)
{
    const char* fileName = luaL_optstring(state, 1, nullptr);
    checkGameFile(state, "dofile", fileName);
    const int base = lua_gettop(state);
    const int status = loadTextFile(state, fileName);
    if (status == kLuaChunkIsBinary)
        return raiseWithPlace(state);
    if (status != 0)
        return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - base;
}

// require's finder of Lua modules: package.path's templates (upvalue 1 is the package table), only
// the files inside the game's folder, as source text.
int loadGameModule(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    const char* fileName = luaL_gsub(state, name, ".", "/");
    lua_getfield(state, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(state, -1);
    if (!path)
        return luaL_error(state, "package.path must be a string");
    lua_pushliteral(state, "");
    const int tried = lua_gettop(state);
    while (*path)
    {
        while (*path == ';')
            ++path;
        const char* end = std::strchr(path, ';');
        if (!end)
            end = path + std::strlen(path);
        if (end == path)
            break;
        lua_pushlstring(state, path, static_cast<size_t>(end - path));
        const char* candidate = luaL_gsub(state, lua_tostring(state, -1), "?", fileName);
        lua_remove(state, -2);
        path = end;
        if (LuaScriptLibraries::isInsideGameFolder(candidate))
        {
            if (FILE* file = std::fopen(candidate, "r"))
            {
                std::fclose(file);
                if (loadTextFile(state, candidate) != 0)
                    return luaL_error(state, "error loading module '%s' from file '%s':\n\t%s", name,
                                      candidate, lua_tostring(state, -1));
                return 1;
            }
        }
        lua_pushvalue(state, tried);
        lua_pushfstring(state, "\n\tno file '%s' in the game's folder", candidate);
        lua_concat(state, 2);
        lua_replace(state, tried);
        lua_pop(state, 1);
    }
    lua_settop(state, tried);
    return 1;
}

// The log stream of the scripts (io.stderr): write and flush, the other methods of a file refused.
int streamWrite(lua_State* state)
{
    if (!lua_rawequal(state, 1, lua_upvalueindex(1)))
        luaL_argerror(state, 1, "io.stderr expected (call it as io.stderr:write)");
    const int count = lua_gettop(state);
    for (int i = 2; i <= count; ++i)
    {
        size_t length = 0;
        const char* text = luaL_checklstring(state, i, &length);
        std::fwrite(text, 1, length, stderr);
    }
    lua_settop(state, 1);
    return 1;
}

int streamFlush(lua_State* state)
{
    std::fflush(stderr);
    lua_settop(state, 1);
    return 1;
}

// [-0, +1] The scripts' io.stderr.
void pushLogStream(lua_State* state)
{
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_pushcclosure(state, streamWrite, 1);
    lua_setfield(state, -2, "write");
    lua_pushcfunction(state, streamFlush);
    lua_setfield(state, -2, "flush");
    for (const char* method : {"close", "lines", "read", "seek", "setvbuf"})
    {
        lua_pushfstring(state, "io.stderr:%s", method);
        pushRefused(state, lua_tostring(state, -1));
        lua_remove(state, -2);
        lua_setfield(state, -2, method);
    }
}

void setGlobalFunction(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

// package: no native loader, require's finders the preload table and the game's Lua files.
void restrictPackage(lua_State* state)
{
    static const char* const kKept[] = {"loaded", "preload", "path",   "cpath",
                                        "config", "loaders", "seeall", nullptr};
    keepOnly(state, "package", kKept);
    lua_getfield(state, LUA_GLOBALSINDEX, "package");
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    lua_pushstring(state, kScriptsPackagePath);
    lua_setfield(state, -2, "path");
    lua_pushliteral(state, "");
    lua_setfield(state, -2, "cpath");
    lua_getfield(state, -1, "loaders");
    if (lua_istable(state, -1))
    {
        // The first finder is the preload table's; the library's file finders go.
        const int count = static_cast<int>(lua_objlen(state, -1));
        for (int i = count; i >= 2; --i)
        {
            lua_pushnil(state);
            lua_rawseti(state, -2, i);
        }
        lua_pushvalue(state, -2);
        lua_pushcclosure(state, loadGameModule, 1);
        lua_rawseti(state, -2, 2);
    }
    lua_pop(state, 2);
}

} // namespace

bool LuaScriptLibraries::isInsideGameFolder(const char* path)
{
    if (!path || !*path)
        return false;
    const std::filesystem::path asked(path);
    if (asked.is_absolute())
        return false;
    for (const std::filesystem::path& part : asked)
        if (part == "..")
            return false;
    return true;
}

void LuaScriptLibraries::install(lua_State* state)
{
    static const char* const kOsKept[] = {"clock", "date", "difftime", "time", nullptr};
    keepOnly(state, "os", kOsKept);
    lua_getfield(state, LUA_GLOBALSINDEX, "os");
    if (lua_istable(state, -1))
    {
        pushRefused(state, "os.exit", ": the game goes on (its own quit saves the player's progress)");
        lua_setfield(state, -2, "exit");
    }
    lua_pop(state, 1);

    static const char* const kIoKept[] = {nullptr};
    keepOnly(state, "io", kIoKept);
    lua_getfield(state, LUA_GLOBALSINDEX, "io");
    if (lua_istable(state, -1))
    {
        pushLogStream(state);
        lua_setfield(state, -2, "stderr");
    }
    lua_pop(state, 1);

    static const char* const kDebugKept[] = {"traceback", nullptr};
    keepOnly(state, "debug", kDebugKept);

    lua_getfield(state, LUA_GLOBALSINDEX, "string");
    if (lua_istable(state, -1))
    {
        pushRefused(state, "string.dump");
        lua_setfield(state, -2, "dump");
    }
    lua_pop(state, 1);

    restrictPackage(state);

    setGlobalFunction(state, "loadstring", scriptLoadstring);
    setGlobalFunction(state, "load", scriptLoad);
    setGlobalFunction(state, "loadfile", scriptLoadfile);
    setGlobalFunction(state, "dofile", scriptDofile);
}

} // namespace Tovan2
