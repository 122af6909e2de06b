#include "engine/core/lua/LuaTextChunks.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Tovan2
{

// Called while the interpreter may leave by a long jump (a message pushed without memory): no
// object with a destructor lives here.
namespace
{

// A reader that hands on another's pieces until the first byte shows a precompiled chunk; then
// it ends the input, so that the interpreter never reads the binary form.
struct TextOnlyReader
{
    lua_Reader inner;
    void* innerData;
    bool decided;
    bool binary;
};

const char* readTextOnly(lua_State* state, void* data, size_t* size)
{
    TextOnlyReader* reader = static_cast<TextOnlyReader*>(data);
    *size = 0;
    if (reader->binary)
        return nullptr;
    const char* piece = reader->inner(state, reader->innerData, size);
    if (!piece || *size == 0 || reader->decided)
        return piece;
    reader->decided = true;
    if (piece[0] == LUA_SIGNATURE[0])
    {
        reader->binary = true;
        *size = 0;
        return nullptr;
    }
    return piece;
}

struct BufferPiece
{
    const char* text;
    size_t size;
};

const char* readBuffer(lua_State*, void* data, size_t* size)
{
    BufferPiece* piece = static_cast<BufferPiece*>(data);
    *size = piece->size;
    piece->size = 0;
    return *size ? piece->text : nullptr;
}

// A file read as Lua's own file loader reads it: a skipped first line is given back as an empty
// one, so that the line numbers stay the file's.
struct FilePieces
{
    FILE* file;
    bool extraLine;
    char buffer[LUAL_BUFFERSIZE];
};

const char* readFile(lua_State*, void* data, size_t* size)
{
    FilePieces* pieces = static_cast<FilePieces*>(data);
    if (pieces->extraLine)
    {
        pieces->extraLine = false;
        *size = 1;
        return "\n";
    }
    if (std::feof(pieces->file))
    {
        *size = 0;
        return nullptr;
    }
    *size = std::fread(pieces->buffer, 1, sizeof pieces->buffer, pieces->file);
    return *size > 0 ? pieces->buffer : nullptr;
}

// [-1, +1] Replaces the chunk name under the top with Lua's message for a file that failed.
int fileFailure(lua_State* state, const char* step, int nameIndex)
{
    const char* error = std::strerror(errno);
    const char* fileName = lua_tostring(state, nameIndex) + 1;
    lua_pushfstring(state, "cannot %s %s: %s", step, fileName, error);
    lua_remove(state, nameIndex);
    return LUA_ERRFILE;
}

} // namespace

void pushBinaryChunkRefusal(lua_State* state, const char* what)
{
    lua_pushfstring(state,
                    "%s is a precompiled chunk: binary chunks are not available to scripts, which are "
                    "loaded from source text only",
                    what);
}

int loadTextReader(lua_State* state, lua_Reader reader, void* data, const char* chunkName, const char* what)
{
    TextOnlyReader textOnly{reader, data, false, false};
    const int status = lua_load(state, readTextOnly, &textOnly, chunkName);
    if (!textOnly.binary)
        return status;
    lua_pop(state, 1);
    pushBinaryChunkRefusal(state, what);
    return kLuaChunkIsBinary;
}

int loadTextBuffer(lua_State* state, const char* text, size_t size, const char* chunkName, const char* what)
{
    BufferPiece piece{text, size};
    return loadTextReader(state, readBuffer, &piece, chunkName, what);
}

int loadTextFile(lua_State* state, const char* fileName)
{
    const int nameIndex = lua_gettop(state) + 1;
    lua_pushfstring(state, "@%s", fileName);
    FilePieces pieces;
    pieces.extraLine = false;
    pieces.file = std::fopen(fileName, "rb");
    if (!pieces.file)
        return fileFailure(state, "open", nameIndex);
    int first = std::getc(pieces.file);
    if (first == '#')
    {
        pieces.extraLine = true;
        while ((first = std::getc(pieces.file)) != EOF && first != '\n')
        {
        }
        if (first == '\n')
            first = std::getc(pieces.file);
    }
    if (first == LUA_SIGNATURE[0])
    {
        std::fclose(pieces.file);
        lua_pop(state, 1);
        pushBinaryChunkRefusal(state, fileName);
        return kLuaChunkIsBinary;
    }
    if (first != EOF)
        std::ungetc(first, pieces.file);
    const int status = loadTextReader(state, readFile, &pieces, lua_tostring(state, nameIndex), fileName);
    const bool failedToRead = std::ferror(pieces.file) != 0;
    std::fclose(pieces.file);
    if (failedToRead)
    {
        lua_settop(state, nameIndex);
        return fileFailure(state, "read", nameIndex);
    }
    lua_remove(state, nameIndex);
    return status;
}

} // namespace Tovan2
