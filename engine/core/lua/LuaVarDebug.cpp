// LuaVar: the debug text of values, whole or cut to a size.
#include "engine/core/lua/LuaVarDebug.h"

#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Tovan2
{

namespace
{

std::string functionText(const LuaVar& function)
{
    if (function.isCFunction())
        return "<C function>";
    std::string text = "<Lua function>";
    lua_State* state = function.getInterpreter();
    LuaStackGuard guard(function.getHost());
    function.push();
    lua_Debug info{};
    if (!lua_getinfo(state, ">Sn", &info))
        return text;
    text += ' ';
    if (info.name)
        text += info.name;
    else if (info.source)
        text += info.source[0] == '@' ? info.source + 1 : info.source;
    text += ':';
    text += std::to_string(info.linedefined);
    return text;
}

// Drops a last UTF-8 character that a cut left without all its bytes.
void dropSplitCharacter(std::string& text)
{
    size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    --start;
    const unsigned char lead = static_cast<unsigned char>(text[start]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() - start < length)
        text.resize(start);
}

// Debug text built up to a byte limit; past it, only the table entries it leaves out are counted,
// so that a huge table is walked but never written out.
class DebugText
{
public:
    explicit DebugText(size_t limit) : m_limit(limit) {}

    bool isFull() const { return m_text.size() >= m_limit; }
    size_t room() const { return isFull() ? 0 : m_limit - m_text.size(); }

    void add(const char* piece, size_t length)
    {
        if (length > room())
            m_cut = true;
        m_text.append(piece, std::min(length, room()));
    }
    void add(const std::string& piece) { add(piece.data(), piece.size()); }
    void leaveOut()
    {
        m_cut = true;
        ++m_leftOut;
    }

    std::string take()
    {
        if (!m_cut)
            return std::move(m_text);
        dropSplitCharacter(m_text);
        if (m_leftOut == 0)
            return std::move(m_text) + " [... cut]";
        return std::move(m_text) + " [... cut, " + std::to_string(m_leftOut) +
               (m_leftOut == 1 ? " entry left out]" : " entries left out]");
    }

private:
    size_t m_limit;
    std::string m_text;
    size_t m_leftOut = 0;
    bool m_cut = false;
};

// A value that is no table; a string only as far as the text has room for it.
void addScalar(const LuaVar& value, DebugText& out)
{
    const int valueType = value.type();
    switch (valueType)
    {
    case LUA_TBOOLEAN:
        out.add(value.toBool() ? "true" : "false");
        return;
    case LUA_TNUMBER:
    {
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof(buffer), "%lg", value.toNumber());
        out.add(buffer, static_cast<size_t>(std::clamp(length, 0, int(sizeof(buffer)) - 1)));
        return;
    }
    case LUA_TSTRING:
    {
        LuaStackGuard guard(value.getHost());
        value.push();
        size_t length = 0;
        const char* text = lua_tolstring(value.getInterpreter(), -1, &length);
        out.add("\"");
        out.add(text, length);
        out.add("\"");
        return;
    }
    case LUA_TFUNCTION:
        out.add(functionText(value));
        return;
    default:
        out.add(std::string("<") + LuaState::typeName(valueType) + ">");
        return;
    }
}

void addDebugText(const LuaVar& value, const std::string& indentation, DebugText& out)
{
    if (value.type() != LUA_TTABLE)
    {
        addScalar(value, out);
        return;
    }
    // Only a top-level call expands nested tables, so cycles cannot recurse.
    const bool top = indentation.empty();
    const std::string inner = indentation + "\t";
    out.add("{\n");
    for (LuaTableIterator it(value); !it.atEnd(); ++it)
    {
        const bool expanded = top && it.value().isTable();
        if (out.isFull())
        {
            out.leaveOut();
            // Its expanded entries would have been lines of their own.
            if (expanded)
                addDebugText(it.value(), inner, out);
            continue;
        }
        out.add(inner);
        if (it.key().isTable())
            out.add("{table}");
        else
            addScalar(it.key(), out);
        out.add(" = ");
        if (it.value().isTable() && !top)
            out.add("{..table..}");
        else
            addDebugText(it.value(), inner, out);
        out.add("\n");
    }
    out.add(indentation + "}");
}

} // namespace

std::string LuaVar::toDebugString(const std::string& indentation) const
{
    DebugText text(std::numeric_limits<size_t>::max());
    addDebugText(*this, indentation, text);
    return text.take();
}

std::string toDebugExcerpt(const LuaVar& value, size_t maxBytes)
{
    DebugText text(maxBytes);
    addDebugText(value, std::string(), text);
    return text.take();
}

} // namespace Tovan2
