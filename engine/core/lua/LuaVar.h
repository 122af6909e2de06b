#pragma once
// Native code never keeps raw Lua stack positions: it holds Lua values through LuaVar, a
// handle that keeps one value alive through a reference in the Lua registry. Every operation
// restores the stack top and none raises a Lua error (metamethods run in protected mode).
// A handle without a host, or whose host has no interpreter, behaves as "no value": it pushes
// nothing, converts to false, 0 and empty text, and every test is false.
#include "engine/core/text/UTF8String.h"

#include <cstddef>
#include <string>
#include <type_traits>

struct lua_State;

namespace Tovan2
{

class Interface;
class LuaObject;
class LuaState;
class LuaTableIterator;
class LuaTableRef;
class LuaWrapperBase;

class LuaVar
{
public:
    enum Mark
    {
        NoValue = -2,
        NilValue = -1,
    };

    // No host, "no value".
    LuaVar();
    // Nil on the host.
    explicit LuaVar(LuaState* host);
    LuaVar(LuaState* host, const char* text);
    LuaVar(LuaState* host, const std::string& text);
    LuaVar(LuaState* host, int value);
    LuaVar(LuaState* host, double value);
    LuaVar(const LuaVar& other);
    LuaVar(LuaVar&& other) noexcept;
    // The field's current value.
    LuaVar(const LuaTableRef& field);
    ~LuaVar();

    // Takes a new reference to the source's value, switching to its host; a source without an
    // interpreter makes this handle nil (when it has a host).
    LuaVar& operator=(const LuaVar& other);
    LuaVar& operator=(LuaVar&& other) noexcept;
    LuaVar& operator=(const LuaTableRef& field);

    // A new empty table on the host.
    static LuaVar newTable(LuaState* host);
    // Takes the value at the stack position and removes it from the stack.
    static LuaVar fromStack(LuaState* host, int index);
    static LuaVar popFromStack(LuaState* host) { return fromStack(host, -1); }

    void setNil();
    // Releases the value and binds the handle to another host, as "no value".
    void reset(LuaState* host);
    void makeTable();
    // A new empty table unless the value already is a table.
    void ensureTable();

    // Pushes the value; nil for a mark. Pushes nothing without an interpreter.
    void push() const;
    // Takes the value at the stack position (removing it); needs a host with an interpreter.
    void assignFromStack(int index);

    LuaState* getHost() const { return m_host; }
    // The host's interpreter; null without one.
    lua_State* getInterpreter() const;
    int getRef() const { return m_ref; }

    // Type tests.
    int type() const; // Lua type tag; -1 without an interpreter
    bool isNumber() const;
    bool isString() const;
    bool isBoolean() const;
    bool isLightUserdata() const;
    bool isTable() const;
    bool isFunction() const;
    bool isCFunction() const;
    // A function, or a table whose metatable holds a "__call" that is callable by this rule.
    bool isCallable() const;
    bool isNil() const;
    const char* typeName() const;

    // Conversions, Lua style: the language's own rules.
    bool toBool() const;
    double toNumber() const;
    int toInt() const;
    std::string toString() const;
    UTF8String toUTF8String() const;
    // Conversions, engine style: booleans, numbers and strings read as one another.
    bool asBool() const;
    double asNumber() const;
    UTF8String asString() const;
    std::string asStdString() const;
    // The index of the string value in a list of names ending with a null entry; -1 when absent.
    int toEnum(const char* const* names) const;
    // The native object behind a table's "__cpp" field, or behind a userdata value.
    Interface* toInterface() const;
    // The binding object behind a bound function, or behind a userdata value.
    LuaWrapperBase* toWrapper() const;
    // Debug text; an empty indentation expands one level of nested tables.
    std::string toDebugString(const std::string& indentation = std::string()) const;
    // The raw field "__cpp" of a table.
    LuaVar getCpp() const;

    // Indexing, changing form: a nil handle first becomes a new empty table.
    LuaTableRef operator[](int key);
    LuaTableRef operator[](const char* key);
    LuaTableRef operator[](const std::string& key);
    LuaTableRef operator[](const LuaVar& key);
    // Indexing, reading form: changes nothing.
    LuaTableRef operator[](int key) const;
    LuaTableRef operator[](const char* key) const;
    LuaTableRef operator[](const std::string& key) const;
    LuaTableRef operator[](const LuaVar& key) const;

    // table[index] with ordinary indexing.
    LuaVar getAt(int index) const;
    // String length, table border or userdata size; 0 otherwise.
    int length() const;
    // Number of key-value pairs of a table; 0 for other values.
    int countElements() const;
    // Sets (a table) or clears (nil) the metatable of a table or full userdata.
    void setMetatable(const LuaVar& metatable);
    LuaVar getMetatable() const;
    // The raw field "__getters" / "__setters" of a class table, created empty when missing.
    LuaVar getGettersTable();
    LuaVar getSettersTable();

    // Raw equality.
    bool operator==(const LuaVar& other) const;
    bool operator!=(const LuaVar& other) const { return !(*this == other); }
    bool operator==(int value) const;
    bool operator!=(int value) const { return !(*this == value); }

    LuaTableIterator begin() const;
    LuaTableIterator end() const;

    // This handle takes the source's host and becomes a copy of the source: tables are copied
    // depth levels deep (a negative depth copies all levels), keys are shared.
    void deepCopy(const LuaVar& source, int depth);
    // Merges this table into the destination: recursive merges nested tables into tables; otherwise
    // a field is written when overwrite is set or when the destination's field is nil.
    void copyInto(const LuaVar& destination, bool overwrite, bool recursive) const;

    // Calls the value in protected mode with the arguments (handles, fields, numbers, booleans,
    // texts, native objects). The result: nil (also after an error), one value, or a table of them.
    template <class... Args> LuaVar call(const Args&... args) const;

private:
    friend class LuaTableRef;

    LuaVar(LuaState* host, int ref, std::nullptr_t);
    void release();
    // Pushes the value as a call's function; false (nothing pushed) without an interpreter.
    bool beginCall() const;
    LuaVar finishCall(int argumentCount) const;
    LuaTableRef changingIndex(LuaVar key);

    LuaState* m_host;
    int m_ref;
};

// Argument pushers of the call family; each pushes exactly one value. A handle of another host,
// or without an interpreter, pushes nil.
void pushLuaArgument(LuaState& host, const LuaVar& value);
void pushLuaArgument(LuaState& host, const LuaTableRef& field);
void pushLuaArgument(LuaState& host, const char* text);
void pushLuaArgument(LuaState& host, char* text);
void pushLuaArgument(LuaState& host, const std::string& text);
void pushLuaArgument(LuaState& host, bool value);
void pushLuaArgument(LuaState& host, std::nullptr_t);
void pushLuaNumber(LuaState& host, double value);
// Native objects travel as their Lua table (nil for the null pointer); the object bridge
// defines this with the Lua face of objects.
void pushNativeObject(LuaState& host, LuaObject* object);

template <class T, class = std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value>>
void pushLuaArgument(LuaState& host, T value)
{
    pushLuaNumber(host, static_cast<double>(value));
}

template <class T> void pushLuaArgument(LuaState& host, T* object)
{
    pushNativeObject(host, object);
}

template <class... Args> LuaVar LuaVar::call(const Args&... args) const
{
    if (!beginCall())
        return LuaVar();
    (pushLuaArgument(*m_host, args), ...);
    return finishCall(static_cast<int>(sizeof...(Args)));
}

} // namespace Tovan2

#include "engine/core/lua/LuaTableRef.h"
