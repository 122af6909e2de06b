#pragma once
// Loading Lua from source text only. Lua 5.1 runs a precompiled (binary) chunk without checking
// it, and a crafted one reads and writes memory outside the interpreter; whatever the data or a
// script hands over is therefore compiled from text, and a chunk whose first byte is the binary
// signature is refused with a message saying so.
#include <cstddef>

struct lua_State;

namespace Tovan2
{

// The status of a load refused because the chunk is precompiled (beside Lua's own statuses).
constexpr int kLuaChunkIsBinary = -1;

// [-0, +1] As luaL_loadbuffer: the compiled chunk, or the message of the failure. what names the
// chunk in the refusal ("a script text", "loadstring's text").
int loadTextBuffer(lua_State* state, const char* text, size_t size, const char* chunkName, const char* what);

// [-0, +1] As luaL_loadfile on a named file (a first line starting with "#" is skipped).
int loadTextFile(lua_State* state, const char* fileName);

// [-0, +1] As lua_load with the reader; what names the chunk in the refusal.
int loadTextReader(lua_State* state, const char* (*reader)(lua_State*, void*, size_t*), void* data,
                   const char* chunkName, const char* what);

// [-0, +1] Pushes the refusal of a precompiled chunk that what names.
void pushBinaryChunkRefusal(lua_State* state, const char* what);

} // namespace Tovan2
