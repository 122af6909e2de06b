#include "game/level/LevelValueText.h"

#include "engine/core/lua/LuaVar.h"

#include <cstdio>

namespace
{

// Long enough for any key a description gives, short enough for one log line.
constexpr size_t kLongestText = 40;

} // namespace

std::string luaValueText(const Tovan2::LuaVar& value)
{
    if (value.isNumber())
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value.toNumber());
        return text;
    }
    if (value.isString())
    {
        const std::string text = value.toString();
        return "\"" + (text.size() > kLongestText ? text.substr(0, kLongestText) + "..." : text) + "\"";
    }
    if (value.isBoolean())
        return value.toBool() ? "true" : "false";
    return value.typeName();
}
