/*
 * Keeps Lua values alive for native code by storing them in the interpreter's registry. In a
 * handle, m_ref is either a registry slot it owns or a negative mark, and m_link leads to the host
 * and its interpreter. Writing pushes a value, takeReference pops it into a new slot, and the old
 * slot is freed; reading pushes the value again and examines that copy. A slot number has meaning
 * only in its own registry, so the reference is released before the link changes.
 */
#include "engine/core/lua/LuaVar.h"

#include "engine/core/lua/LuaNumbers.h"
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/text/UTF8String.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace Tovan2
{

namespace
{

// A chain of "__call" metatables deeper than this is treated as not callable; it also ends cycles.
constexpr int kMaxCallChain = 32;

// Pops the top value into a registry reference; nil gives the mark the library uses for it.
int takeReference(lua_State* state)
{
    // For nil luaL_ref returns LUA_REFNIL, -1, which is also NilValue, so a negative m_ref is
    // enough to tell that no slot is owned.
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

LuaHostLink* acquire(LuaHostLink* link)
{
    if (link)
        link->retain();
    return link;
}

LuaHostLink* linkOf(LuaState* host)
{
    return host ? acquire(host->getLink()) : nullptr;
}

// The index must be absolute, since the metatable and the key are pushed above it. Every path
// leaves the stack as it was.
bool callableAt(lua_State* state, int index, int depth)
{
    int type = lua_type(state, index);
    if (type == LUA_TFUNCTION)
        return true;
    // With the limit at 32, a chain of 32 tables ending in a function is still callable, and a
    // 33rd table gives false.
    if (type != LUA_TTABLE || depth >= kMaxCallChain || !lua_checkstack(state, 2))
        return false;
    if (!lua_getmetatable(state, index))
        return false;
    lua_pushliteral(state, "__call");
    lua_rawget(state, -2);
    bool callable = callableAt(state, lua_gettop(state), depth + 1);
    lua_pop(state, 2);
    return callable;
}

} // namespace

LuaVar::LuaVar() : m_link(nullptr), m_ref(NoValue) {}

LuaVar::LuaVar(LuaState* host) : m_link(linkOf(host)), m_ref(NilValue) {}

// The last parameter only sets this apart from the constructor that stores an int as a Lua number;
// ref is a slot or mark that the handle takes over.
LuaVar::LuaVar(LuaState* host, int ref, std::nullptr_t) : m_link(linkOf(host)), m_ref(ref) {}

LuaVar::LuaVar(LuaState* host, const char* text) : m_link(linkOf(host)), m_ref(NoValue)
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    lua_pushstring(state, text);
    m_ref = takeReference(state);
}

LuaVar::LuaVar(LuaState* host, const std::string& text) : m_link(linkOf(host)), m_ref(NoValue)
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    lua_pushlstring(state, text.data(), text.size());
    m_ref = takeReference(state);
}

LuaVar::LuaVar(LuaState* host, int value) : m_link(linkOf(host)), m_ref(NoValue)
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    lua_pushinteger(state, value);
    m_ref = takeReference(state);
}

LuaVar::LuaVar(LuaState* host, double value) : m_link(linkOf(host)), m_ref(NoValue)
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    lua_pushnumber(state, value);
    m_ref = takeReference(state);
}

// A mark is copied as it is, but a slot is never shared: both destructors would free it, and the
// second could release a value that had been given the same slot since.
LuaVar::LuaVar(const LuaVar& other)
    : m_link(acquire(other.m_link)), m_ref(other.m_ref < 0 ? other.m_ref : NoValue)
{
    lua_State* state = getInterpreter();
    if (!state || other.m_ref < 0)
        return;
    other.push();
    m_ref = takeReference(state);
}

LuaVar::LuaVar(LuaVar&& other) noexcept : m_link(other.m_link), m_ref(other.m_ref)
{
    // The link's count passes over with the pointer, so it is not retained here and the source
    // must forget it.
    other.m_link = nullptr;
    other.m_ref = NoValue;
}

LuaVar::LuaVar(const LuaTableRef& field) : m_link(acquire(field.getTable().m_link)), m_ref(NoValue)
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    lua_checkstack(state, 4);
    field.push();
    m_ref = takeReference(state);
}

LuaVar::~LuaVar()
{
    // The slot goes first, because release() reaches the interpreter through m_link.
    release();
    if (m_link)
        m_link->release();
}

void LuaVar::setLink(LuaHostLink* link)
{
    if (link == m_link)
        return;
    acquire(link);
    if (m_link)
        m_link->release();
    m_link = link;
}

LuaVar& LuaVar::operator=(const LuaVar& other)
{
    if (this == &other)
        return *this;
    lua_State* state = other.getInterpreter();
    if (state)
    {
        // The new reference first: the old one may be the only thing keeping the value alive.
        other.push();
        int ref = takeReference(state);
        release();
        setLink(other.m_link);
        m_ref = ref;
    }
    else if (getHost())
    {
        release();
        m_ref = NilValue;
    }
    return *this;
}

LuaVar& LuaVar::operator=(LuaVar&& other) noexcept
{
    if (this == &other)
        return *this;
    if (!other.getInterpreter())
    {
        // The same rule as for copies: a source without an interpreter makes this handle nil.
        if (getHost())
            setNil();
        return *this;
    }
    release();
    if (m_link)
        m_link->release();
    m_link = other.m_link;
    m_ref = other.m_ref;
    other.m_link = nullptr;
    other.m_ref = NoValue;
    return *this;
}

LuaVar& LuaVar::operator=(const LuaTableRef& field)
{
    // The field is read into a temporary before the old value is released, so a field of this
    // handle's own table can be assigned to it.
    return *this = LuaVar(field);
}

LuaVar LuaVar::newTable(LuaState* host)
{
    lua_State* state = host ? host->getInterpreter() : nullptr;
    if (!state)
        return LuaVar(host, NoValue, nullptr);
    lua_newtable(state);
    return LuaVar(host, takeReference(state), nullptr);
}

LuaVar LuaVar::fromStack(LuaState* host, int index)
{
    LuaVar result(host, NoValue, nullptr);
    result.assignFromStack(index);
    return result;
}

void LuaVar::release()
{
    if (m_ref >= 0)
    {
        // After the host has closed there is nothing to release.
        lua_State* state = getInterpreter();
        if (state)
            luaL_unref(state, LUA_REGISTRYINDEX, m_ref);
    }
    m_ref = NoValue;
}

void LuaVar::setNil()
{
    release();
    m_ref = NilValue;
}

void LuaVar::reset(LuaState* host)
{
    release();
    LuaHostLink* link = host ? host->getLink() : nullptr;
    setLink(link);
}

void LuaVar::makeTable()
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    lua_newtable(state);
    int ref = takeReference(state);
    release();
    m_ref = ref;
}

void LuaVar::ensureTable()
{
    if (getInterpreter() && !isTable())
        makeTable();
}

// With an interpreter exactly one value is pushed, without one none, so a caller that pops must
// have checked the interpreter first.
void LuaVar::push() const
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    if (m_ref < 0)
        lua_pushnil(state);
    else
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_ref);
}

void LuaVar::assignFromStack(int index)
{
    lua_State* state = getInterpreter();
    if (!state)
        return;
    int top = lua_gettop(state);
    bool pseudo = index <= LUA_REGISTRYINDEX;
    // Made absolute so that it still fits after the push below: with a top of 5, index -2 becomes
    // 4. Index 0 becomes 6 and is refused by the range check. Pseudo-indices lie outside the stack
    // and pass unchanged.
    int position = (index > 0 || pseudo) ? index : top + 1 + index;
    if (!pseudo && (position < 1 || position > top))
    {
        setNil();
        return;
    }
    lua_pushvalue(state, position);
    int ref = takeReference(state);
    release();
    m_ref = ref;
    if (!pseudo)
        lua_remove(state, position);
}

int LuaVar::type() const
{
    lua_State* state = getInterpreter();
    if (!state)
        return LUA_TNONE;
    if (m_ref < 0)
        return LUA_TNIL;
    push();
    int type = lua_type(state, -1);
    lua_pop(state, 1);
    return type;
}

bool LuaVar::isNumber() const
{
    return type() == LUA_TNUMBER;
}

bool LuaVar::isString() const
{
    return type() == LUA_TSTRING;
}

bool LuaVar::isBoolean() const
{
    return type() == LUA_TBOOLEAN;
}

bool LuaVar::isLightUserdata() const
{
    return type() == LUA_TLIGHTUSERDATA;
}

bool LuaVar::isTable() const
{
    return type() == LUA_TTABLE;
}

bool LuaVar::isFunction() const
{
    return type() == LUA_TFUNCTION;
}

bool LuaVar::isCFunction() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return false;
    push();
    bool native = lua_iscfunction(state, -1) != 0;
    lua_pop(state, 1);
    return native;
}

bool LuaVar::isCallable() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return false;
    LuaStackGuard guard(getHost());
    push();
    return callableAt(state, lua_gettop(state), 0);
}

// The sign is enough, as nil never takes a slot. Also true once the host has closed, even if m_ref
// still holds an old slot number.
bool LuaVar::isNil() const
{
    return m_ref < 0 || !getInterpreter();
}

const char* LuaVar::typeName() const
{
    return LuaState::typeName(type());
}

// Lua's truth: only nil and false are false, so 0 and an empty text give true, unlike asBool.
bool LuaVar::toBool() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return false;
    push();
    bool truth = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return truth;
}

double LuaVar::toNumber() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return 0;
    push();
    double number = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return number;
}

int LuaVar::toInt() const
{
    return truncateToInt(toNumber());
}

std::string LuaVar::toString() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return std::string();
    push();
    // Converts numbers on the pushed copy only.
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // Copied before the pop, because the pointer is only good while the string is kept alive on
    // the stack. The length keeps zero bytes inside the text.
    std::string result = text ? std::string(text, length) : std::string();
    lua_pop(state, 1);
    return result;
}

bool LuaVar::asBool() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return false;
    LuaStackGuard guard(getHost());
    push();
    switch (lua_type(state, -1))
    {
    case LUA_TBOOLEAN:
        return lua_toboolean(state, -1) != 0;
    case LUA_TNUMBER:
        return lua_tonumber(state, -1) != 0;
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        // Only the exact text "true" counts: "True" and "1" read as false.
        return length == 4 && std::memcmp(text, "true", 4) == 0;
    }
    default:
        return false;
    }
}

double LuaVar::asNumber() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return 0;
    LuaStackGuard guard(getHost());
    push();
    switch (lua_type(state, -1))
    {
    case LUA_TBOOLEAN:
        return lua_toboolean(state, -1) ? 1 : 0;
    case LUA_TNUMBER:
        return lua_tonumber(state, -1);
    case LUA_TSTRING:
    {
        double number = 0;
        // sscanf takes the leading number and ignores the rest: "12px" gives 12, where toNumber
        // gives 0. A text that starts with no number gives 0.
        if (std::sscanf(lua_tostring(state, -1), "%lf", &number) != 1)
            return 0;
        return number;
    }
    default:
        return 0;
    }
}

std::string LuaVar::asStdString() const
{
    switch (type())
    {
    case LUA_TBOOLEAN:
        return toBool() ? "true" : "false";
    case LUA_TNUMBER:
    {
        double number = toNumber();
        // This call only measures. One byte is added for the terminator the second call writes,
        // and the resize takes it off again.
        int size = std::snprintf(nullptr, 0, "%.6f", number);
        std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
        std::snprintf(&text[0], text.size(), "%.6f", number);
        text.resize(text.size() - 1);
        if (text.find('.') != std::string::npos)
        {
            // 3 is written as "3.000000", cut to "3." and then to "3"; 2.5 ends as "2.5". Digits
            // past the sixth decimal are rounded away, so 0.0000001 gives "0".
            text.erase(text.find_last_not_of('0') + 1);
            if (!text.empty() && text.back() == '.')
                text.pop_back();
        }
        return text;
    }
    case LUA_TSTRING:
        return toString();
    default:
        return std::string();
    }
}

UTF8String LuaVar::toUTF8String() const
{
    return UTF8String(toString());
}

UTF8String LuaVar::asString() const
{
    return UTF8String(asStdString());
}

int LuaVar::toEnum(const char* const* names) const
{
    if (!names || !isString())
        return -1;
    std::string text = toString();
    for (int i = 0; names[i]; ++i)
        if (text == names[i])
            return i;
    return -1;
}

Interface* LuaVar::toInterface() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return nullptr;
    LuaStackGuard guard(getHost());
    push();
    if (lua_type(state, -1) == LUA_TTABLE)
    {
        lua_pushliteral(state, "__cpp");
        getHost()->getTable(-2);
    }
    // A full userdata belongs to a library or to the binding, never an object.
    if (lua_type(state, -1) == LUA_TLIGHTUSERDATA)
        return getHost()->findObject(lua_touserdata(state, -1));
    return nullptr;
}

LuaWrapperBase* LuaVar::toWrapper() const
{
    lua_State* state = getInterpreter();
    if (!state || m_ref < 0)
        return nullptr;
    LuaStackGuard guard(getHost());
    push();
    // For a function the first upvalue is pushed over it, so the test below reads the top in
    // either case. Without upvalues lua_getupvalue pushes nothing, and there is no wrapper to
    // find.
    if (lua_type(state, -1) == LUA_TFUNCTION && !lua_getupvalue(state, -1, 1))
        return nullptr;
    int type = lua_type(state, -1);
    if (type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA)
        return static_cast<LuaWrapperBase*>(lua_touserdata(state, -1));
    return nullptr;
}

LuaVar LuaVar::getCpp() const
{
    lua_State* state = getInterpreter();
    if (!state)
        return LuaVar();
    LuaStackGuard guard(getHost());
    push();
    if (lua_type(state, -1) != LUA_TTABLE)
        return LuaVar(getHost());
    lua_pushliteral(state, "__cpp");
    lua_rawget(state, -2);
    // The handle is built before the guard leaves its scope, so the field already has its own slot
    // when the stack is put back.
    return popFromStack(getHost());
}

bool LuaVar::beginCall() const
{
    lua_State* state = getInterpreter();
    if (!state)
        return false;
    // Room for the function and the arguments of any call of the family.
    lua_checkstack(state, 24);
    // Goes under the arguments, which must follow in call order. A mark pushes nil here and the
    // call still goes on; only a missing interpreter stops it.
    push();
    return true;
}

LuaVar LuaVar::finishCall(int argumentCount, bool firstOnly) const
{
    return getHost()->pcall(argumentCount, firstOnly);
}

void pushLuaArgument(LuaState& host, const LuaVar& value)
{
    lua_State* state = host.getInterpreter();
    if (!state)
        return;
    // A slot number from another host would pick an unrelated value here. nil is pushed in its
    // place so that the argument count the caller passes stays right.
    if (value.getHost() == &host)
        value.push();
    else
        lua_pushnil(state);
}

void pushLuaArgument(LuaState& host, const LuaTableRef& field)
{
    lua_State* state = host.getInterpreter();
    if (!state)
        return;
    if (field.getTable().getHost() == &host)
        field.push();
    else
        lua_pushnil(state);
}

void pushLuaArgument(LuaState& host, const char* text)
{
    if (lua_State* state = host.getInterpreter())
        lua_pushstring(state, text);
}

// Without this overload a char* would match the T* template better than const char* and be pushed
// as a native object.
void pushLuaArgument(LuaState& host, char* text)
{
    pushLuaArgument(host, static_cast<const char*>(text));
}

void pushLuaArgument(LuaState& host, const std::string& text)
{
    if (lua_State* state = host.getInterpreter())
        lua_pushlstring(state, text.data(), text.size());
}

void pushLuaArgument(LuaState& host, bool value)
{
    if (lua_State* state = host.getInterpreter())
        lua_pushboolean(state, value ? 1 : 0);
}

// Needed because a bare nullptr converts equally well to const char* and char*, which would make
// the call ambiguous.
void pushLuaArgument(LuaState& host, std::nullptr_t)
{
    if (lua_State* state = host.getInterpreter())
        lua_pushnil(state);
}

// The template for arithmetic types brings integers here as double, so those beyond 2 to the 53rd
// power may be rounded: 9007199254740993 arrives as 9007199254740992.
void pushLuaNumber(LuaState& host, double value)
{
    if (lua_State* state = host.getInterpreter())
        lua_pushnumber(state, value);
}

} // namespace Tovan2
