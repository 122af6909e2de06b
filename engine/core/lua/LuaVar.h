#pragma once
// Native code never keeps raw Lua stack positions: it holds Lua values through LuaVar, a
// handle that keeps one value alive through a reference in the Lua registry. Every operation
// restores the stack top and none raises a Lua error (metamethods run in protected mode).
// A handle without a host, or whose host has no interpreter, behaves as "no value": it pushes
// nothing, converts to false, 0 and empty text, and every test is false. A handle kept after its
// host has closed is such a handle: it reads nil, writes nothing and releases nothing.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/lua/LuaHostLink.h"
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

    // Null without a host, and once the host has closed.
    LuaState* getHost() const { return m_link ? m_link->host() : nullptr; }
    // The host's interpreter; null without one.
    lua_State* getInterpreter() const { return m_link ? m_link->interpreter() : nullptr; }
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
    // The native object behind a table's "__cpp" field, or behind a light userdata value, checked
    // first (LuaState::checkObject): null for an object that has died, for an address never handed
    // out, and for a full userdata (a library's or the binding's).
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
    // table[key] := value without the metatable (an object's class setters are not run). Nothing
    // when this is not a table.
    void rawSetField(const char* key, const LuaVar& value) const;
    // The raw field "__getters" / "__setters" of a class table, created empty when missing.
    LuaVar getGettersTable();
    LuaVar getSettersTable();

    // Description readers. A names text lists alternative keys separated by "|" ("dX|dx"); the
    // whole text is tried first as one key, then each non-empty piece in order. Fields are read
    // with ordinary indexing. A typed reader counts only a value of its exact type (a numeric
    // string is no number) and leaves its out argument unchanged when it answers false.

    // The first non-nil value found; nil when none, "no value" without an interpreter.
    LuaVar getFieldByNames(const char* names) const;
    LuaVar getFieldByNames(const std::string& names) const { return getFieldByNames(names.c_str()); }
    // [-0, +1] Pushes what getFieldByNames gives for the table at the stack position (nil when
    // nothing is found); the host must have an interpreter.
    static void pushFieldByNames(LuaState& host, int tableIndex, const char* names);
    // A number, truncated toward zero.
    bool readInt(const char* names, int& out) const;
    bool readNumber(const char* names, float& out) const;
    bool readString(const char* names, std::string& out) const;
    bool readString(const char* names, UTF8String& out) const;
    bool readBool(const char* names, bool& out) const;
    // The index of the string value in a list of names ending with a null entry; -1 when the value
    // is absent, not a string or not in the list.
    int readEnum(const char* names, const char* const* list) const;
    // The same for the element [index].
    bool readIntAt(int index, int& out) const;
    bool readNumberAt(int index, float& out) const;
    bool readStringAt(int index, std::string& out) const;
    bool readStringAt(int index, UTF8String& out) const;
    bool readBoolAt(int index, bool& out) const;
    // The text when this handle itself holds a string.
    bool tryGetString(std::string& out) const;
    bool tryGetString(UTF8String& out) const;
    // x from the number "x" or else [1], y from "y" or else [2]; a coordinate found in neither
    // place keeps its value. Returns out.
    Point_t<float>& readPoint(Point_t<float>& out) const;
    Point_t<int>& readPointInt(Point_t<int>& out) const;
    // Makes this handle a table unless it is one, then sets "x" and "y".
    void writePoint(const Point_t<float>& point);
    // x from "x" or [1], y from "y" or [2], width from "width|w" or [3], height from "height|h" or
    // [4], each kept when absent; then "minX", "minY", "maxX", "maxY" move the rectangle so that
    // the named edge lies there, in that order. A negative size extends left of x or above y.
    Rectangle_t<float>& readRectangle(Rectangle_t<float>& rect) const;
    // A string in the raw field is evaluated once as the expression "return " .. text; when the
    // value (read or evaluated) is callable it is stored raw under the key. Other values, and
    // expressions that fail or give no callable, leave the table unchanged.
    void resolveCallbackField(const char* key) const;
    // Runs the code as the body of a function whose "self" is this value; its first result, nil
    // after an error (which the host reports).
    LuaVar runAsMethod(const std::string& code) const;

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
    // As call, with the first result alone (nil for none): the answer of a callback, whose further
    // results do not count.
    template <class... Args> LuaVar callFirst(const Args&... args) const;

    enum class FieldCall
    {
        NoInterpreter,
        Missing, // the field is nil: nothing was called
        Called,  // also when the call failed (the host reported it)
    };
    // value:key(args...) in protected mode when value[key] (ordinary indexing) is not nil, with
    // the results dropped: the lookup and the call happen on the Lua stack, no handle is made.
    // The call may destroy this handle (a callback that ends its object): nothing of it is used
    // once the call has begun.
    template <class... Args> FieldCall callMethodField(const char* key, const Args&... args) const;

private:
    friend class LuaTableRef;

    LuaVar(LuaState* host, int ref, std::nullptr_t);
    void release();
    // Pushes the value as a call's function; false (nothing pushed) without an interpreter.
    bool beginCall() const;

    LuaVar finishCall(int argumentCount, bool firstOnly = false) const;
    LuaTableRef changingIndex(LuaVar key);

    // Switches to the host of the link, keeping the reference as it is.
    void setLink(LuaHostLink* link);

    // Shared with the host, which clears it when it closes: a handle kept longer goes inert.
    LuaHostLink* m_link;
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
// The two halves of callMethodField: the first pushes the error handler, value[key] and the value
// and gives the stack top before them, or -1 (nothing left pushed) when the field is nil; the
// second runs the call with the arguments pushed since and restores the top. The key must be a
// text that stays as it is, such as a literal (see LuaState::pushKey).
int beginMethodFieldCall(LuaState& host, const LuaVar& value, const char* key);
void finishMethodFieldCall(LuaState& host, int base, int argumentCount);

template <class T, class = std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value>>
void pushLuaArgument(LuaState& host, T value)
{
    pushLuaNumber(host, static_cast<double>(value));
}

template <class T> void pushLuaArgument(LuaState& host, T* object)
{
    pushNativeObject(host, object);
}

template <class... Args> LuaVar::FieldCall LuaVar::callMethodField(const char* key, const Args&... args) const
{
    LuaState* host = getHost();
    if (!host || !getInterpreter())
        return FieldCall::NoInterpreter;
    int base = beginMethodFieldCall(*host, *this, key);
    if (base < 0)
        return FieldCall::Missing;
    (pushLuaArgument(*host, args), ...);
    finishMethodFieldCall(*host, base, static_cast<int>(sizeof...(Args)) + 1);
    return FieldCall::Called;
}

template <class... Args> LuaVar LuaVar::call(const Args&... args) const
{
    if (!beginCall())
        return LuaVar();
    (pushLuaArgument(*getHost(), args), ...);
    return finishCall(static_cast<int>(sizeof...(Args)));
}

template <class... Args> LuaVar LuaVar::callFirst(const Args&... args) const
{
    if (!beginCall())
        return LuaVar();
    (pushLuaArgument(*getHost(), args), ...);
    return finishCall(static_cast<int>(sizeof...(Args)), true);
}

} // namespace Tovan2

#include "engine/core/lua/LuaTableRef.h"
