// LuaVar: the readers of description tables.
#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"

#include <lua.hpp>

#include <cstring>

namespace Tovan2
{

namespace
{

// Turns a relative index into one that later pushes cannot shift: with 5 values on the stack, -1
// becomes 5 + 1 - 1 = 5. Positive indices and pseudo-indices, which are at or below
// LUA_REGISTRYINDEX, pass through unchanged.
int absoluteStackIndex(lua_State* state, int index)
{
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(state) + 1 + index;
}

// [-0, +1] Pushes the value found under the names in the handle's value; false (with nothing
// pushed) without an interpreter. The caller guards the stack.
bool pushNamed(const LuaVar& table, const char* names)
{
    if (!table.getInterpreter())
        return false;
    // The handle's value stays on the stack beneath the result, which is why the caller needs a
    // guard.
    table.push();
    LuaVar::pushFieldByNames(*table.getHost(), -1, names);
    return true;
}

// [-0, +1] Pushes the element [index] of the handle's value (ordinary indexing).
bool pushElement(const LuaVar& table, int index)
{
    lua_State* state = table.getInterpreter();
    if (!state)
        return false;
    table.push();
    lua_pushinteger(state, index);
    table.getHost()->getTable(-2);
    return true;
}

// Tests the exact type, so a numeric string such as "12" is refused instead of converted. On
// false, out keeps its value.
bool takeNumber(lua_State* state, double& out)
{
    if (lua_type(state, -1) != LUA_TNUMBER)
        return false;
    out = lua_tonumber(state, -1);
    return true;
}

// A number is refused here too; lua_tolstring would otherwise turn it into a string in place on
// the stack.
bool takeString(lua_State* state, std::string& out)
{
    if (lua_type(state, -1) != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // A text past the engine's bound is reported and read as absent.
    if (!LuaMadeBounds::admitText(state, length))
        return false;
    // Copied by length, so embedded zero bytes survive, and copied now, since Lua guarantees the
    // pointer only while the value is on the stack.
    out.assign(text, length);
    return true;
}

// Accepts real booleans alone: nil or 0 reads as absent, not as false or true.
bool takeBool(lua_State* state, bool& out)
{
    if (lua_type(state, -1) != LUA_TBOOLEAN)
        return false;
    out = lua_toboolean(state, -1) != 0;
    return true;
}

// The typed reads share one shape: push the value, test its type, store it.
template <class Push, class Key, class Take, class Out>
bool readWith(const LuaVar& table, Push push, Key key, Take take, Out& out)
{
    // The guard has to span both calls, because take reads the value that push left on top. The &&
    // keeps take from running on a null interpreter.
    LuaStackGuard guard(table.getHost());
    return push(table, key) && take(table.getInterpreter(), out);
}

bool readNumberField(const LuaVar& table, const char* names, double& out)
{
    return readWith(table, pushNamed, names, takeNumber, out);
}

bool readNumberElement(const LuaVar& table, int index, double& out)
{
    return readWith(table, pushElement, index, takeNumber, out);
}

} // namespace

// Leaves exactly one value on top: the first that is not nil, or nil. The whole text is tried as
// one key before its parts, so "width|w" looks up "width|w", then "width", then "w". A stored
// false counts as found.
void LuaVar::pushFieldByNames(LuaState& host, int tableIndex, const char* names)
{
    lua_State* state = host.getInterpreter();
    if (!names)
    {
        lua_pushnil(state);
        return;
    }
    // Fixed before the first push; a relative -1 would afterwards mean the key instead of the
    // table.
    int table = absoluteStackIndex(state, tableIndex);
    lua_checkstack(state, 8);
    lua_pushstring(state, names);
    host.getTable(table);
    // With no '|' in the names there is nothing more to try, and the nil already on the stack is
    // the answer.
    if (!lua_isnil(state, -1) || !std::strchr(names, '|'))
        return;
    lua_pop(state, 1);
    const char* piece = names;
    for (;;)
    {
        const char* end = std::strchr(piece, '|');
        size_t length = end ? static_cast<size_t>(end - piece) : std::strlen(piece);
        // Empty parts, as in "a||b", are skipped rather than looked up as an empty key.
        if (length > 0)
        {
            lua_pushlstring(state, piece, length);
            host.getTable(table);
            if (!lua_isnil(state, -1))
                return;
            lua_pop(state, 1);
        }
        if (!end)
            break;
        piece = end + 1;
    }
    lua_pushnil(state);
}

LuaVar LuaVar::getFieldByNames(const char* names) const
{
    if (!getInterpreter())
        return LuaVar();
    LuaStackGuard guard(getHost());
    pushNamed(*this, names);
    return popFromStack(getHost());
}

// Returns false and leaves out alone when the field is absent or no number, so a caller can preset
// a default.
bool LuaVar::readInt(const char* names, int& out) const
{
    double value = 0;
    if (!readNumberField(*this, names, value))
        return false;
    out = truncateToInt(value);
    return true;
}

bool LuaVar::readNumber(const char* names, float& out) const
{
    double value = 0;
    if (!readNumberField(*this, names, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool LuaVar::readString(const char* names, std::string& out) const
{
    return readWith(*this, pushNamed, names, takeString, out);
}

// Goes through a temporary, so out changes only once the read has succeeded.
bool LuaVar::readString(const char* names, UTF8String& out) const
{
    std::string text;
    if (!readString(names, text))
        return false;
    out = text;
    return true;
}

bool LuaVar::readBool(const char* names, bool& out) const
{
    return readWith(*this, pushNamed, names, takeBool, out);
}

// The list must end with a null pointer. Gives the position of the exact match: "right" in
// {"left", "right", nullptr} is 1. An absent field, a value that is no string and an unlisted text
// all give -1.
int LuaVar::readEnum(const char* names, const char* const* list) const
{
    std::string text;
    if (!list || !readString(names, text))
        return -1;
    for (int i = 0; list[i]; ++i)
        if (text == list[i])
            return i;
    return -1;
}

// The index goes to Lua as it is, so the first element of an ordinary list is 1, not 0.
bool LuaVar::readIntAt(int index, int& out) const
{
    double value = 0;
    if (!readNumberElement(*this, index, value))
        return false;
    out = truncateToInt(value);
    return true;
}

bool LuaVar::readNumberAt(int index, float& out) const
{
    double value = 0;
    if (!readNumberElement(*this, index, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool LuaVar::readStringAt(int index, std::string& out) const
{
    return readWith(*this, pushElement, index, takeString, out);
}

bool LuaVar::readStringAt(int index, UTF8String& out) const
{
    std::string text;
    if (!readStringAt(index, text))
        return false;
    out = text;
    return true;
}

bool LuaVar::readBoolAt(int index, bool& out) const
{
    return readWith(*this, pushElement, index, takeBool, out);
}

// Reads the handle's own value instead of a field; out is written only after the length has been
// admitted.
bool LuaVar::tryGetString(std::string& out) const
{
    if (!isString())
        return false;
    std::string text = toString();
    if (!LuaMadeBounds::admitText(getHost() ? getHost()->getInterpreter() : nullptr, text.size()))
        return false;
    out = std::move(text);
    return true;
}

bool LuaVar::tryGetString(UTF8String& out) const
{
    std::string text;
    if (!tryGetString(text))
        return false;
    out = text;
    return true;
}

// Each coordinate is looked up by name, then by position, independently of the other: {x = 3, 7,
// 8} gives x = 3 and y = 8. A coordinate found neither way keeps what out held.
Point_t<float>& LuaVar::readPoint(Point_t<float>& out) const
{
    float value = 0;
    if (readNumber("x", value) || readNumberAt(1, value))
        out.x = value;
    if (readNumber("y", value) || readNumberAt(2, value))
        out.y = value;
    return out;
}

Point_t<int>& LuaVar::readPointInt(Point_t<int>& out) const
{
    int value = 0;
    if (readInt("x", value) || readIntAt(1, value))
        out.x = value;
    if (readInt("y", value) || readIntAt(2, value))
        out.y = value;
    return out;
}

void LuaVar::writePoint(const Point_t<float>& point)
{
    if (!getInterpreter())
        return;
    ensureTable();
    (*this)["x"] = static_cast<double>(point.x);
    (*this)["y"] = static_cast<double>(point.y);
}

// The size has to be read before the edges, which are computed from it: width 10 with maxX 50
// gives x = 40. With width -10, minX 50 gives x = 60, whose other edge is 50. The edge keys never
// change the size, and maxX, read last, overrides minX.
Rectangle_t<float>& LuaVar::readRectangle(Rectangle_t<float>& rect) const
{
    float value = 0;
    if (readNumber("x", value) || readNumberAt(1, value))
        rect.x = value;
    if (readNumber("y", value) || readNumberAt(2, value))
        rect.y = value;
    if (readNumber("width|w", value) || readNumberAt(3, value))
        rect.width = value;
    if (readNumber("height|h", value) || readNumberAt(4, value))
        rect.height = value;
    // The edge keys place the named edge; a negative size has its left (top) edge at x + width.
    if (readNumber("minX", value))
        rect.x = rect.width >= 0 ? value : value - rect.width;
    if (readNumber("minY", value))
        rect.y = rect.height >= 0 ? value : value - rect.height;
    if (readNumber("maxX", value))
        rect.x = rect.width >= 0 ? value - rect.width : value;
    if (readNumber("maxY", value))
        rect.y = rect.height >= 0 ? value - rect.height : value;
    return rect;
}

// Replaces a callback given as text by the function it evaluates to, so a field holding
// "Game.start" runs "return Game.start" and stores the result. Access is raw, so metamethods
// neither supply the field nor intercept the write.
void LuaVar::resolveCallbackField(const char* key) const
{
    lua_State* state = getInterpreter();
    if (!state || !key)
        return;
    LuaStackGuard guard(getHost());
    push();
    int table = lua_gettop(state);
    if (!lua_istable(state, table))
        return;
    lua_pushstring(state, key);
    lua_rawget(state, table);
    LuaVar value = popFromStack(getHost());
    if (value.isString())
        value = getHost()->doString("return " + value.toString());
    // Text that yields nothing callable stays in the field as it was.
    if (!value.isCallable())
        return;
    lua_pushstring(state, key);
    value.push();
    lua_rawset(state, table);
}

// Runs the code as the body of a function whose self is this value, and returns its result. The
// value travels through the global _this, which the chunk moves to a local and clears before the
// call, so the code does not find it there. Whatever _this held before is lost.
LuaVar LuaVar::runAsMethod(const std::string& code) const
{
    if (!getInterpreter())
        return LuaVar();
    LuaVar globals = getHost()->getGlobals();
    LuaTableRef thisField(globals, LuaVar(getHost(), "_this"));
    // Assigning to the reference stores into the globals table; it does not rebind thisField.
    thisField = *this;
    LuaVar result =
        getHost()->doString("local _wrapper_func = function(self)\t" + code +
                            "\t\t\t\t\t\t\tend\t\t\t\t\t\t\t\t\tlocal _this = _G._this;\t\t\t\t_G._this = "
                            "nil;\t\t\t\t\t\treturn _wrapper_func(_this)\t\t\t");
    // A chunk that does not compile never clears the global itself.
    thisField.setNil();
    return result;
}

Point_t<float>& LuaTableRef::readPoint(Point_t<float>& out) const
{
    return value().readPoint(out);
}

// Coordinates missing from the table keep the values of a default-constructed point.
Point_t<float> LuaTableRef::toPoint() const
{
    Point_t<float> point;
    return value().readPoint(point);
}

} // namespace Tovan2
