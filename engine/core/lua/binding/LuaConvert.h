#pragma once
// Conversions between the values of a bound call and native types. Arguments are read from an
// absolute position of the host's interpreter stack; wrong types never fail but give null, 0,
// false or empty text. A type of the game gets its own conversion by specialising LuaArgument
// (and LuaResult); a default-constructible class with readProperties(const LuaVar&) is read by it.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/Interface.h"
#include "engine/core/text/UTF8String.h"

#include <lua.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Tovan2
{

class LuaState;
template <typename T> class SmartPtr;

namespace LuaStack
{
// Stack readers of the conversions; index is an absolute position on the host's interpreter.
// The plain ones are inline: every bound call with numbers reads through them.
inline double toNumber(LuaState& host, int index)
{
    return lua_tonumber(host.getInterpreter(), index);
}
int toInt(LuaState& host, int index);
long long toLongLong(LuaState& host, int index);
inline bool toBool(LuaState& host, int index)
{
    return lua_toboolean(host.getInterpreter(), index) != 0;
}
std::string toString(LuaState& host, int index);
// A new handle to the value; the stack is unchanged.
LuaVar toLuaVar(LuaState& host, int index);
// As LuaVar::toInterface: the object behind a table's "__cpp" field or behind a light userdata;
// null for an object that has died and for any full userdata.
Interface* toInterface(LuaState& host, int index);
// The same, told apart: face is the living object that a name of this host names, raw the living
// object at an address that native code handed out (LuaState::checkObject); at most one is set.
void toObjectByField(LuaState& host, int index, LuaObject*& face, Interface*& raw);
inline void toObject(LuaState& host, int index, LuaObject*& face, Interface*& raw)
{
    // The face of a living object is known by its address. Only a table is looked up: a light
    // userdata's pointer could equal the address of a face and must pass the host's check.
    raw = nullptr;
    lua_State* state = host.getInterpreter();
    face = nullptr;
    if (lua_type(state, index) == LUA_TTABLE)
        face = host.getObjectHandles().findFace(lua_topointer(state, index));
    if (!face)
        toObjectByField(host, index, face, raw);
}
// Pushes a new table with the point's fields "x" and "y".
void pushPoint(LuaState& host, double x, double y);
} // namespace LuaStack

// What a binding keeps to turn the objects it is given into its own class without a dynamic cast
// per call: for the dynamic types last seen, where the class lies in the object, or that it does
// not. The offset of a class from an object's LuaObject part is the same for every object of one
// dynamic type.
struct LuaObjectCastCache
{
    struct Entry
    {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool matches = false;
    };
    Entry entries[2];
};

namespace LuaStack
{
// The object of the value as a T: null when it is no object, has died, or is of another class.
template <class T> T* toObjectOf(LuaState& host, int index, LuaObjectCastCache& cache)
{
    LuaObject* face = nullptr;
    Interface* raw = nullptr;
    toObject(host, index, face, raw);
    if constexpr (std::is_base_of<T, LuaObject>::value)
    {
        return face ? static_cast<T*>(face) : dynamic_cast<T*>(raw);
    }
    else
    {
        if (!face)
            return dynamic_cast<T*>(raw);
        const std::type_info* type = &typeid(*face);
        for (const LuaObjectCastCache::Entry& entry : cache.entries)
        {
            if (entry.type == type)
                return entry.matches ? reinterpret_cast<T*>(reinterpret_cast<char*>(face) + entry.offset)
                                     : nullptr;
        }
        T* object = dynamic_cast<T*>(face);
        cache.entries[1] = cache.entries[0];
        cache.entries[0].type = type;
        cache.entries[0].matches = object != nullptr;
        cache.entries[0].offset =
            object ? reinterpret_cast<char*>(object) - reinterpret_cast<char*>(face) : 0;
        return object;
    }
}
} // namespace LuaStack

template <class T, class Enable = void> struct LuaArgument;
template <class T, class Enable = void> struct LuaResult;

namespace LuaConvertDetail
{
template <class T, class = void> struct HasReadProperties : std::false_type
{
};
template <class T>
struct HasReadProperties<
    T, std::void_t<decltype(std::declval<T&>().readProperties(std::declval<const LuaVar&>()))>>
    : std::is_default_constructible<T>
{
};
// A pointer to a class of objects, read with the binding's cast cache.
template <class T>
struct IsObjectPointer
    : std::bool_constant<std::is_pointer<T>::value && std::is_class<std::remove_pointer_t<T>>::value>
{
};
} // namespace LuaConvertDetail

// Arguments: static T get(LuaState& host, int index).

template <class T> struct LuaArgument<T, std::enable_if_t<std::is_floating_point<T>::value>>
{
    static T get(LuaState& host, int index) { return static_cast<T>(LuaStack::toNumber(host, index)); }
};

template <> struct LuaArgument<bool>
{
    static bool get(LuaState& host, int index) { return LuaStack::toBool(host, index); }
};

// Integers are truncated toward zero; wider and unsigned types keep the low bits of a 64-bit
// truncation, so that packed colours above 0x7FFFFFFF arrive whole.
template <class T>
struct LuaArgument<T, std::enable_if_t<(std::is_integral<T>::value || std::is_enum<T>::value) &&
                                       !std::is_same<T, bool>::value>>
{
    static T get(LuaState& host, int index)
    {
        if constexpr (std::is_enum<T>::value)
            return static_cast<T>(LuaStack::toInt(host, index));
        else if constexpr (std::is_signed<T>::value && sizeof(T) <= sizeof(int))
            return static_cast<T>(LuaStack::toInt(host, index));
        else
            return static_cast<T>(LuaStack::toLongLong(host, index));
    }
};

template <> struct LuaArgument<std::string>
{
    static std::string get(LuaState& host, int index) { return LuaStack::toString(host, index); }
};

template <> struct LuaArgument<UTF8String>
{
    static UTF8String get(LuaState& host, int index) { return UTF8String(LuaStack::toString(host, index)); }
};

template <> struct LuaArgument<LuaVar>
{
    static LuaVar get(LuaState& host, int index) { return LuaStack::toLuaVar(host, index); }
};

// A native object: null when the value is no object, its object is gone, or it is of another class.
template <class T> struct LuaArgument<T*, std::enable_if_t<std::is_class<T>::value>>
{
    static T* get(LuaState& host, int index)
    {
        Interface* object = LuaStack::toInterface(host, index);
        if constexpr (std::is_base_of<T, Interface>::value)
            return object;
        else
            return dynamic_cast<T*>(object);
    }
};

// Points and rectangles from a table ("x" or [1], …); what is absent reads 0.
template <class T> struct LuaArgument<Point_t<T>>
{
    static Point_t<T> get(LuaState& host, int index)
    {
        Point_t<T> point;
        LuaVar value = LuaStack::toLuaVar(host, index);
        if constexpr (std::is_integral<T>::value)
        {
            Point_t<int> read;
            value.readPointInt(read);
            point = Point_t<T>(static_cast<T>(read.x), static_cast<T>(read.y));
        }
        else
        {
            Point_t<float> read;
            value.readPoint(read);
            point = Point_t<T>(static_cast<T>(read.x), static_cast<T>(read.y));
        }
        return point;
    }
};

template <> struct LuaArgument<Rectangle_t<float>>
{
    static Rectangle_t<float> get(LuaState& host, int index)
    {
        Rectangle_t<float> rectangle;
        LuaStack::toLuaVar(host, index).readRectangle(rectangle);
        return rectangle;
    }
};

template <class T>
struct LuaArgument<T,
                   std::enable_if_t<std::is_class<T>::value && LuaConvertDetail::HasReadProperties<T>::value>>
{
    static T get(LuaState& host, int index)
    {
        T value{};
        value.readProperties(LuaStack::toLuaVar(host, index));
        return value;
    }
};

// Results: static void push(LuaState& host, const T& value), pushing exactly one value.

template <class T>
struct LuaResult<T, std::enable_if_t<std::is_arithmetic<T>::value || std::is_enum<T>::value>>
{
    static void push(LuaState& host, T value)
    {
        if constexpr (std::is_same<T, bool>::value)
            pushLuaArgument(host, value);
        else
            pushLuaNumber(host, static_cast<double>(value));
    }
};

template <> struct LuaResult<std::string>
{
    static void push(LuaState& host, const std::string& value) { pushLuaArgument(host, value); }
};

template <> struct LuaResult<UTF8String>
{
    static void push(LuaState& host, const UTF8String& value) { pushLuaArgument(host, value.str()); }
};

// A null text pushes nil.
template <> struct LuaResult<const char*>
{
    static void push(LuaState& host, const char* value) { pushLuaArgument(host, value); }
};

template <> struct LuaResult<char*>
{
    static void push(LuaState& host, const char* value) { pushLuaArgument(host, value); }
};

template <> struct LuaResult<LuaVar>
{
    static void push(LuaState& host, const LuaVar& value) { pushLuaArgument(host, value); }
};

// The field's current value.
template <> struct LuaResult<LuaTableRef>
{
    static void push(LuaState& host, const LuaTableRef& value) { pushLuaArgument(host, value); }
};

template <class T> struct LuaResult<Point_t<T>>
{
    static void push(LuaState& host, const Point_t<T>& value)
    {
        LuaStack::pushPoint(host, static_cast<double>(value.x), static_cast<double>(value.y));
    }
};

// A Lua-visible object: its table, nil for the null pointer.
template <class T> struct LuaResult<T*, std::enable_if_t<std::is_class<T>::value>>
{
    static void push(LuaState& host, T* value)
    {
        pushLuaArgument(host, const_cast<std::remove_const_t<T>*>(value));
    }
};

template <class T> struct LuaResult<std::shared_ptr<T>>
{
    static void push(LuaState& host, const std::shared_ptr<T>& value)
    {
        LuaResult<T*>::push(host, value.get());
    }
};

template <class T> struct LuaResult<SmartPtr<T>>
{
    static void push(LuaState& host, const SmartPtr<T>& value) { LuaResult<T*>::push(host, value.get()); }
};

namespace LuaConvertDetail
{
template <class T, class = void> struct HasResult : std::false_type
{
};
template <class T> struct HasResult<T, std::void_t<decltype(LuaResult<T>::push)>> : std::true_type
{
};
} // namespace LuaConvertDetail

// Pushes a target's result. A reference to a class with no conversion of its own is a reference
// to a Lua-visible object and pushes that object's table.
template <class R> void pushLuaResult(LuaState& host, R&& value)
{
    using Value = std::decay_t<R>;
    if constexpr (std::is_array<std::remove_reference_t<R>>::value)
        LuaResult<const char*>::push(host, value);
    else if constexpr (LuaConvertDetail::HasResult<Value>::value)
        LuaResult<Value>::push(host, value);
    else
    {
        static_assert(std::is_lvalue_reference<R>::value && std::is_class<Value>::value,
                      "no Lua conversion for this result type");
        LuaResult<Value*>::push(host, const_cast<Value*>(&value));
    }
}

} // namespace Tovan2
