#pragma once
// The standard libraries as the scripts have them: what a game script needs and nothing that
// reaches the machine outside the game.
// - The base library, string (but string.dump), table, math and coroutine whole.
// - Of os, the clock and the date: clock, time, date, difftime. os.exit ends nothing: the game
//   has its own quit, which saves.
// - Of io, the log: io.stderr:write (and flush). No file, no shell, no other stream.
// - Of debug, what tracebacks need: debug.traceback.
// - Loading only Lua source text (a precompiled chunk is refused, see LuaTextChunks), and files only
//   inside the game's folder (the current folder, which the application makes the data folder):
//   loadstring, load, loadfile, dofile, and require through package.path (native modules and
//   package.loadlib are gone; package.preload serves the engine's own modules).
// Every function taken away stays in its place as one that raises "<name> is not available to
// scripts", so that a script's call names what it asked for; a taken value (io.stdout) raises so
// when used. Nothing of the library's own is left where a script could reach it.
struct lua_State;

namespace Tovan2
{

class LuaScriptLibraries
{
public:
    // On a new interpreter, right after its libraries are open (before the engine's guards).
    static void install(lua_State* state);

    // Whether the path names a place inside the current folder: a relative path with no ".." in
    // it. (What the folder itself holds, links included, is the data's: no script can make a link.)
    static bool isInsideGameFolder(const char* path);
};

} // namespace Tovan2
