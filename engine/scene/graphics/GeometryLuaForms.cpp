/*
 * Converts colours, anchor points and rectangles to and from Lua values. The readers overlay the
 * caller's value: a table field that is missing or of the wrong type leaves the old content, so
 * the caller sets the defaults beforehand. Fields are looked up by name first and by array
 * position second, through the helpers at the top. The writers leave out what equals a default, so
 * reading back gives the same value only from the same defaults.
 */
#include "engine/scene/graphics/GeometryLuaForms.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Tovan2
{
namespace GeometryLua
{

namespace
{

// The first of the "|"-separated keys that holds a value; the whole text is tried first.
LuaVar fieldByNames(const LuaVar& table, const char* names)
{
    LuaVar value = table[names];
    if (!value.isNil())
        return value;
    const std::string text(names);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        // Skips empty pieces and the whole text, which was tried above. "alpha|a" gives the pieces
        // at 0 to 5 and 6 to 7; then start becomes 8, past the size of 7, and the loop ends.
        if (end > start && end - start < text.size())
        {
            value = table[text.substr(start, end - start)];
            if (!value.isNil())
                return value;
        }
        start = end + 1;
    }
    return LuaVar(table.getHost());
}

bool readNumber(const LuaVar& value, float& out)
{
    if (!value.isNumber())
        return false;
    out = static_cast<float>(value.toNumber());
    return true;
}

// A number under one of the names, or else at the element.
bool readNumberOrElement(const LuaVar& table, const char* names, int index, float& out)
{
    // The first name that is not nil decides: with a string under "alpha", the key "a" is not
    // tried, but element 1 still is.
    return readNumber(fieldByNames(table, names), out) || readNumber(table.getAt(index), out);
}

// The low 32 bits of the number's integer part; wraps like an integer conversion but is defined
// for every finite value.
bool toColor32(double number, uint32_t& out)
{
    if (!std::isfinite(number))
        return false;
    constexpr double range = 4294967296.0;
    // fmod keeps the sign of the number, hence the correction below: -1 stays -1 and becomes
    // 4294967295, while 4294967297.5 is cut to 4294967297 and wraps to 1.
    double wrapped = std::fmod(std::trunc(number), range);
    if (wrapped < 0)
        wrapped += range;
    out = static_cast<uint32_t>(wrapped);
    return true;
}

} // namespace

bool readColor(const LuaVar& value, Color& color)
{
    if (value.isTable())
    {
        // The four results are ignored: even an empty table counts as a colour and leaves the
        // channels as they were.
        readNumberOrElement(value, "alpha|a", 1, color.alpha);
        readNumberOrElement(value, "red|r", 2, color.red);
        readNumberOrElement(value, "green|g", 3, color.green);
        readNumberOrElement(value, "blue|b", 4, color.blue);
        return true;
    }
    if (value.isNumber())
    {
        uint32_t argb = 0;
        if (!toColor32(value.toNumber(), argb))
            return false;
        color.setColor32(argb);
        return true;
    }
    if (value.isString())
        return Color::findNamed(value.toString(), color);
    return false;
}

void saveColor(const Color& color, LuaVar& value)
{
    // Channels equal to 1 are skipped, not erased, so a reused table keeps its old entry for them.
    // Alpha 0.5 with pure red writes "a" = 0.5, "g" = 0 and "b" = 0, but no "r".
    value.ensureTable();
    if (color.alpha != 1.0f)
        value["a"] = static_cast<double>(color.alpha);
    if (color.red != 1.0f)
        value["r"] = static_cast<double>(color.red);
    if (color.green != 1.0f)
        value["g"] = static_cast<double>(color.green);
    if (color.blue != 1.0f)
        value["b"] = static_cast<double>(color.blue);
}

bool readAnchorPoint(const LuaVar& value, AnchorPoint& anchor)
{
    if (value.isString())
    {
        const int type = AnchorPoint::typeFromName(value.toString());
        if (type < 0)
            return false;
        anchor.type = type;
        return true;
    }
    if (!value.isTable())
        return false;
    // Read before the type, so it takes effect even when the type's name is unknown or the
    // coordinates are incomplete.
    const LuaVar roundDown = value["roundDown"];
    if (roundDown.isBoolean())
        anchor.roundDown = roundDown.toBool();
    const LuaVar type = value["type"];
    // Any string here settles the matter: with an unknown name the old type stays and the
    // coordinates are not looked at.
    if (type.isString())
    {
        const int index = AnchorPoint::typeFromName(type.toString());
        if (index >= 0)
            anchor.type = index;
        return true;
    }
    // Read into locals so that a lone "x" or "y" changes nothing; the point becomes absolute only
    // when both are numbers.
    float x = 0.0f;
    float y = 0.0f;
    if (readNumberOrElement(value, "x", 1, x) && readNumberOrElement(value, "y", 2, y))
    {
        anchor.type = AnchorPoint::Absolute;
        anchor.x = x;
        anchor.y = y;
    }
    return true;
}

void writeAnchorPoint(const AnchorPoint& anchor, LuaVar& value)
{
    const char* name = AnchorPoint::typeName(anchor.type);
    // A bare name has no room for roundDown, so a point with the flag cleared needs the table
    // form.
    if (name && anchor.roundDown)
    {
        value = LuaVar(value.getHost(), name);
        return;
    }
    value.makeTable();
    if (!anchor.roundDown)
        value["roundDown"] = false;
    if (name)
    {
        value["type"] = name;
    }
    else if (anchor.type == AnchorPoint::Absolute)
    {
        value["x"] = static_cast<double>(anchor.x);
        value["y"] = static_cast<double>(anchor.y);
    }
}

bool readRectangle(const LuaVar& value, Rectangle_t<float>& rect)
{
    if (!value.isTable())
        return false;
    readNumberOrElement(value, "x", 1, rect.x);
    readNumberOrElement(value, "y", 2, rect.y);
    readNumberOrElement(value, "width|w", 3, rect.width);
    readNumberOrElement(value, "height|h", 4, rect.height);
    // The sizes must be final by now, since the edges are worked out from them. Width -10 with
    // "minX" 5 puts x at 15, so the rectangle spans 15 down to 5. Edges move and never resize, so
    // the later one wins: width 30 with "minX" 0 and "maxX" 100 ends at x = 70.
    float edge = 0.0f;
    if (readNumber(value["minX"], edge))
        rect.x = rect.width >= 0.0f ? edge : edge - rect.width;
    if (readNumber(value["minY"], edge))
        rect.y = rect.height >= 0.0f ? edge : edge - rect.height;
    if (readNumber(value["maxX"], edge))
        rect.x = rect.width >= 0.0f ? edge - rect.width : edge;
    if (readNumber(value["maxY"], edge))
        rect.y = rect.height >= 0.0f ? edge - rect.height : edge;
    return true;
}

} // namespace GeometryLua
} // namespace Tovan2
