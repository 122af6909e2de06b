#pragma once
// One field of a Lua table, named by the table and the key. Reads use the language's ordinary
// indexing ("__index" applies), writes its ordinary assignment ("__newindex" applies); both run
// protected. Also the table iterator.
#include "engine/core/lua/LuaVar.h"

namespace Tovan2
{

class LuaTableRef
{
public:
    LuaTableRef(const LuaVar& table, LuaVar key);
    LuaTableRef(const LuaTableRef& other) = default;

    // Pushes the field's value; nothing without an interpreter.
    void push() const;
    LuaVar value() const { return LuaVar(*this); }
    UTF8String toUTF8String() const;

    const LuaVar& getTable() const { return m_table; }
    const LuaVar& getKey() const { return m_key; }

    bool isNil() const;
    bool isNumber() const;
    bool isString() const;
    bool isTable() const;
    bool isCallable() const;
    int toInt() const;
    float toFloat() const;
    bool toBool() const;
    std::string toString() const;
    // The field's value read as a point (LuaVar::readPoint); toPoint starts from (0, 0).
    Point_t<float>& readPoint(Point_t<float>& out) const;
    Point_t<float> toPoint() const;
    // Number of key-value pairs of the field's table.
    int size() const;
    LuaTableIterator begin() const;

    // Assignments store into the field. A handle without an interpreter stores nil; another field
    // stores that field's value; a native pointer a light userdata that the host checks when it
    // comes back (LuaState::pushNativePointer; nil for null).
    LuaTableRef& operator=(const LuaVar& value);
    LuaTableRef& operator=(const LuaTableRef& other);
    LuaTableRef& operator=(bool value);
    LuaTableRef& operator=(Interface* object);
    LuaTableRef& operator=(int value);
    LuaTableRef& operator=(double value);
    LuaTableRef& operator=(const char* text);
    LuaTableRef& operator=(const std::string& text);
    // Stores the value on top of the stack, which is consumed.
    void assignFromStack();
    void setNil();
    void setNewTable();
    // A new empty table only when the field is nil.
    void ensureTable();

    // Nested indexing: the field first becomes a new empty table when it is nil.
    LuaTableRef operator[](int key);
    LuaTableRef operator[](const char* key);
    LuaTableRef operator[](const std::string& key);
    LuaTableRef operator[](const LuaTableRef& key);

    // Makes the field a table unless it is one, then merges the source table into it.
    void mergeFrom(const LuaVar& source, bool overwrite, bool recursive);

    // table:key(args...) in protected mode; the result as LuaVar::call gives it.
    template <class... Args> LuaVar callSelf(const Args&... args) const;

private:
    int fieldType() const;
    double fieldNumber() const;
    // Stores the value on top of the stack (consumed), the stack being guarded by the caller.
    void storeTop() const;
    LuaTableRef nested(LuaVar key);
    bool beginCall() const;

    LuaVar m_table;
    LuaVar m_key;
};

// Traversal of a table in the interpreter's order. As in Lua, fields may be assigned during a
// traversal but no new keys added.
class LuaTableIterator
{
public:
    // The end.
    LuaTableIterator() = default;
    // The first pair of the table (the end for an empty table or a value that is not a table).
    explicit LuaTableIterator(const LuaVar& table);

    LuaVar operator*() const { return m_value; }
    const LuaVar& key() const { return m_key; }
    const LuaVar& value() const { return m_value; }
    LuaTableIterator& operator++();

    bool atEnd() const { return m_table.isNil(); }
    bool operator==(const LuaTableIterator& other) const;
    bool operator!=(const LuaTableIterator& other) const { return !(*this == other); }

private:
    LuaVar m_table;
    LuaVar m_key;
    LuaVar m_value;
};

template <class... Args> LuaVar LuaTableRef::callSelf(const Args&... args) const
{
    if (!beginCall())
        return LuaVar();
    LuaState& host = *m_table.getHost();
    pushLuaArgument(host, m_table);
    (pushLuaArgument(host, args), ...);
    return m_table.finishCall(static_cast<int>(sizeof...(Args)) + 1);
}

} // namespace Tovan2
