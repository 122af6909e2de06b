#pragma once
// Readers of the object and text fields of description tables. A names text lists alternative keys
// separated by "|", tried as LuaVar::getFieldByNames tries them: the first non-nil value counts.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/text/UTF8String.h"

#include <functional>
#include <string>
#include <type_traits>

namespace Tovan2
{

class GameNode;
class Interface;

// The native object of the field: a table's raw "__cpp", or the value itself, when that is a
// light userdata. False, out unchanged, otherwise.
bool getObjectField(const LuaVar& table, const char* names, Interface*& out);
// The same, cast to a node: a native object that is no node gives true and null.
bool getNodeField(const LuaVar& table, const char* names, GameNode*& out);
// The field's text when it is a string; false, out unchanged, otherwise.
bool getStringField(const LuaVar& table, const char* names, UTF8String& out);
// The same test and conversion on a single value.
bool luaToUTF8String(const LuaVar& value, UTF8String& out);
// table.onTick := value, raw (no setter runs). Nothing unless the table is a table.
void setLuaOnTick(const LuaVar& table, const LuaVar& value);

// Calls the setter on the object with the field's text when the field is a string.
template <class Object, class Setter>
bool applyStringField(const char* names, const LuaVar& table, Object* object, Setter setter)
{
    UTF8String text;
    if (!object || !getStringField(table, names, text))
        return false;
    if constexpr (std::is_invocable<Setter, Object*, const UTF8String&>::value)
        std::invoke(setter, object, text);
    else
        std::invoke(setter, object, text.str());
    return true;
}

} // namespace Tovan2
