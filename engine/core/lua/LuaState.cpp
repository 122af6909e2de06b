#include "engine/core/lua/LuaState.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/Services.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include "engine/core/lua/LuaErrorCount.h"
#include "engine/core/lua/LuaErrorText.h"
#include "engine/core/lua/LuaLibraryGuards.h"
#include "engine/core/lua/LuaPatterns.h"
#include "engine/core/lua/LuaScriptLibraries.h"
#include "engine/core/lua/LuaStackGuard.h"
#include "engine/core/lua/LuaTextChunks.h"
#include "engine/core/lua/ScriptErrorHook.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClassAccess.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/system/PlatformHelpers.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace Tovan2
{

// The native functions below are entered from Lua and may see Lua errors pass through their
// frames (longjmp), so they hold no object with a destructor.
namespace
{

const char* const kEngineTableName = "tovan";

// Writes the traceback of the script's debug.traceback; runs under lua_cpcall so that a broken
// debug library cannot raise past the caller. Level 2 skips this helper's own frame.
int tracebackHelper(lua_State* state)
{
    const char* message = static_cast<const char*>(lua_touserdata(state, 1));
    lua_getfield(state, LUA_GLOBALSINDEX, "debug");
    if (!lua_istable(state, -1))
        return 0;
    lua_getfield(state, -1, "traceback");
    if (!lua_isfunction(state, -1))
        return 0;
    // For the error the hook raised, hooks are off: a script's own traceback could loop unstopped.
    LuaState* host = LuaState::fromInterpreter(state);
    if (host && host->writesLibraryTraceback() && !lua_iscfunction(state, -1))
    {
        lua_pop(state, 1);
        LuaLibraryGuards::pushLibraryTraceback(state);
    }
    // A huge message is cut before the traceback is built around it, and the report as the log
    // would cut it, so that an error raised every frame costs little. (No C++ object lives across
    // the calls into Lua, which leave by a long jump when they fail.)
    const size_t messageLength = message ? std::strlen(message) : 0;
    const size_t messageKept = message ? Tovan2::logTextKeptBytes(message, messageLength) : 0;
    lua_pushlstring(state, message ? message : "", messageKept);
    if (messageKept < messageLength)
    {
        lua_pushfstring(state, " [... cut, %d bytes in all]", static_cast<int>(messageLength));
        lua_concat(state, 2);
    }
    lua_pushinteger(state, 2);
    lua_call(state, 2, 1);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    if (text)
    {
        const size_t kept = Tovan2::logTextKeptBytes(text, length);
        std::fwrite(text, 1, kept, stdout);
        if (kept < length)
            std::fprintf(stdout, " [... cut, %zu bytes in all]", length);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        // The report stays out of the log, but a capture (the data check's) counts it as a fault.
        LogCapture::recordLuaError(text, kept);
    }
    return 0;
}

// Pushes "\r\n" followed by the text of the value at the index. Index 0: no value.
void pushHandlerMessage(lua_State* state, int index)
{
    lua_pushliteral(state, "\r\n");
    if (index == 0 || lua_type(state, index) == LUA_TNONE)
        return;
    pushLuaErrorText(state, index < 0 ? index - 1 : index);
    lua_concat(state, 2);
}

int getTableHelper(lua_State* state)
{
    lua_gettable(state, 1);
    return 1;
}

int setTableHelper(lua_State* state)
{
    lua_settable(state, 1);
    return 0;
}

int nextHelper(lua_State* state)
{
    return lua_next(state, 1) ? 2 : 0;
}

int collectHelper(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

// Errors that never reached the error handler (an error inside the handler, no memory) would
// otherwise leave no trace: their message is on the stack at the index.
void reportUnhandled(lua_State* state, int status, int index)
{
    if (status == 0 || status == LUA_ERRRUN)
        return;
    size_t length = 0;
    const char* text = lua_type(state, index) == LUA_TSTRING ? lua_tolstring(state, index, &length) : nullptr;
    std::fputs("\r\n", stdout);
    if (text)
        std::fwrite(text, 1, length, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool endsWith(const std::string& text, const char* suffix)
{
    std::string ending(suffix);
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

int absoluteIndex(lua_State* state, int index)
{
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(state) + 1 + index;
}

// True when the value at the index has a metatable whose raw field of that name is not nil:
// exactly when the interpreter would consult that metamethod.
bool hasMetafield(lua_State* state, int index, const char* name)
{
    if (!lua_getmetatable(state, index))
        return false;
    lua_pushstring(state, name);
    lua_rawget(state, -2);
    bool present = !lua_isnil(state, -1);
    lua_pop(state, 2);
    return present;
}

bool isNaNKey(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TNUMBER)
        return false;
    lua_Number number = lua_tonumber(state, index);
    return number != number;
}

} // namespace

LuaState::LuaState() : m_link(LuaHostLink::create(this, nullptr))
{
    setup();
}

LuaState::~LuaState()
{
    m_reports.flush();
    m_callBudget.detach();
    // Finalizers run while the interpreter closes and may still use handles; after it, every
    // handle still held elsewhere goes inert.
    if (m_state)
        lua_close(m_state);
    m_state = nullptr;
    LuaWrapperBase::forgetHost(this);
    m_link->clear();
    m_link->release();
}

bool LuaState::setup()
{
    if (m_state)
        return true;
    m_state = lua_newstate(&LuaState::allocate, this);
    if (!m_state)
        return false;
    m_callBudget.attach(m_state);
    m_link->setInterpreter(m_state);
    lua_State* state = m_state;

    lua_pushcfunction(state, alertHandler);
    lua_setfield(state, LUA_GLOBALSINDEX, "_ALERT");
    lua_atpanic(state, panicHandler);
    luaL_openlibs(state);
    LuaScriptLibraries::install(state);
    LuaCallBudget::hookNewCoroutines(state);
    LuaLibraryGuards::install(state);
    LuaPatterns::install(state);
    lua_pushcfunction(state, print);
    lua_setfield(state, LUA_GLOBALSINDEX, "print");
    lua_pushlightuserdata(state, nullptr);
    lua_setfield(state, LUA_GLOBALSINDEX, "null");
    lua_pushboolean(state, 0);
    lua_setfield(state, LUA_GLOBALSINDEX, "isDebug");

    lua_pushcfunction(state, errorHandler);
    m_errorHandlerRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushcfunction(state, getTableHelper);
    m_getTableRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushcfunction(state, setTableHelper);
    m_setTableRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushcfunction(state, nextHelper);
    m_nextRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushliteral(state, "__cpp");
    m_cppKeyRef = luaL_ref(state, LUA_REGISTRYINDEX);

    // The native object accessors of the script class system, for "engine/core.lua" to take.
    lua_getfield(state, LUA_GLOBALSINDEX, "package");
    if (lua_istable(state, -1))
    {
        lua_getfield(state, -1, "preload");
        if (lua_istable(state, -1))
        {
            lua_pushcfunction(state, openClassAccess);
            lua_setfield(state, -2, "engine.classaccess");
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);

    bindFunction(getEngineTable(), "messageBox", &LuaState::messageBox);
    // A script's own word on a fault of the data goes to the fault log, as the engine's does.
    if (LuaWrapperBase* bound = bindFunction(getEngineTable(), "logFault",
                                             [](std::string text) { logFault("%s\n", text.c_str()); }))
        bound->addParameter("text");
    // A number in [0, 1) from the engine's own generator, the one the game draws from: it goes on
    // from draw to draw for the whole run and is seeded anew by each start of the program.
    bindFunction(getEngineTable(), "random",
                 []() { return static_cast<double>(getRandom()->nextFloat(0.0f, 1.0f)); });
    return true;
}

void* LuaState::allocate(void* host, void* block, size_t oldSize, size_t newSize)
{
    LuaState* self = static_cast<LuaState*>(host);
    void* moved = self->m_heap.reallocate(block, oldSize, newSize);
    if (newSize > oldSize && self->m_heap.isPastCheck())
        self->m_callBudget.armForHeap();
    return moved;
}

LuaState* LuaState::fromInterpreter(lua_State* state)
{
    void* host = nullptr;
    if (!state || lua_getallocf(state, &host) != &LuaState::allocate)
        return nullptr;
    return static_cast<LuaState*>(host);
}

LuaVar LuaState::doFile(const std::string& name, int remember)
{
    if (remember == 1)
    {
        ScriptEntry entry{name, SourceFile};
        if (m_scripts.find(entry) == m_scripts.end())
            m_scripts.pushBack(entry);
    }
    return execute(name, SourceFile);
}

LuaVar LuaState::doString(const std::string& code)
{
    return execute(code, SourceText);
}

void LuaState::doFiles()
{
    // By index and by copy: a script may record further scripts while it runs.
    for (int32_t i = 0; i < m_scripts.size(); ++i)
    {
        ScriptEntry entry = m_scripts[i];
        execute(entry.name, entry.sourceKind);
    }
}

LuaVar LuaState::execute(const std::string& source, int sourceKind)
{
    lua_State* state = m_state;
    if (!state)
        return LuaVar();
    LuaStackGuard guard(this);
    int top = lua_gettop(state);
    pushErrorHandler();

    int status = LUA_ERRFILE;
    if (sourceKind == SourceFile)
    {
        status = loadTextFile(state, source.c_str());
        if (status == LUA_ERRFILE && endsWith(source, ".lua"))
        {
            lua_pop(state, 1);
            std::string compiled = source + "c";
            status = loadTextFile(state, compiled.c_str());
        }
    }
    else if (sourceKind == SourceText)
    {
        status = loadTextBuffer(state, source.data(), source.size(), source.c_str(), "a script text");
    }
    if (status != 0)
    {
        // A script that does not compile must say why; otherwise only a later, unrelated failure
        // (a class not found) shows that it never ran.
        const char* message = lua_tostring(state, -1);
        logFault("Lua: cannot load %s: %s\n", sourceKind == SourceFile ? source.c_str() : "a script text",
                 message ? message : "(no message)");
        return LuaVar(this);
    }

    status = protectedCall(0, LUA_MULTRET, top + 1);
    if (status != 0)
    {
        reportUnhandled(state, status, -1);
        return LuaVar(this);
    }
    if (lua_gettop(state) < top + 2)
        return LuaVar(this);
    return LuaVar::fromStack(this, top + 2);
}

LuaVar LuaState::getGlobals()
{
    if (!m_state)
        return LuaVar();
    lua_pushvalue(m_state, LUA_GLOBALSINDEX);
    return LuaVar::popFromStack(this);
}

LuaVar LuaState::getGlobal(const std::string& name)
{
    if (!m_state)
        return LuaVar();
    LuaStackGuard guard(this);
    lua_pushlstring(m_state, name.data(), name.size());
    getTable(LUA_GLOBALSINDEX);
    return LuaVar::popFromStack(this);
}

LuaVar LuaState::getEngineTable()
{
    LuaVar table = getGlobal(kEngineTableName);
    if (!m_state || table.isTable())
        return table;
    table = newTable();
    LuaStackGuard guard(this);
    lua_pushstring(m_state, kEngineTableName);
    table.push();
    setTable(LUA_GLOBALSINDEX);
    return table;
}

LuaVar LuaState::newTable()
{
    return LuaVar::newTable(this);
}

LuaVar LuaState::getClass(const std::string& className)
{
    return getGlobal("getClass").call(className);
}

int LuaState::collectGarbage()
{
    if (!m_state)
        return 0;
    LuaStackGuard guard(this);
    int before = lua_gc(m_state, LUA_GCCOUNT, 0);
    // Finalizers of script userdata run here and may raise.
    lua_pushcfunction(m_state, collectHelper);
    pcall(0);
    int after = lua_gc(m_state, LUA_GCCOUNT, 0);
    return before - after;
}

const char* LuaState::typeName(int type)
{
    switch (type)
    {
    case LUA_TNONE:
        return "no variable";
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return "boolean";
    case LUA_TLIGHTUSERDATA:
        return "light user data";
    case LUA_TNUMBER:
        return "number";
    case LUA_TSTRING:
        return "string";
    case LUA_TTABLE:
        return "table";
    case LUA_TFUNCTION:
        return "function";
    case LUA_TUSERDATA:
        return "user data";
    case LUA_TTHREAD:
        return "thread";
    default:
        return "unknown";
    }
}

void LuaState::traceback(const std::string& message)
{
    if (m_state)
        traceback(m_state, message.c_str());
}

void LuaState::traceback(lua_State* state, const char* message)
{
    // A caller counting its scripts' errors gets the first traceback and a number for the rest, and
    // the scripts' reports of one place are counted after their first (LuaReportBudget).
    if (!LuaErrorCount::writesTraceback(state))
        return;
    if (LuaState* host = fromInterpreter(state))
        if (!host->m_reports.admit(
                LuaReportBudget::placeOf(state, message),
                logTextKeptBytes(message ? message : "", message ? std::strlen(message) : 0) + 512))
            return;
    if (lua_cpcall(state, tracebackHelper, const_cast<char*>(message)) != 0)
        lua_pop(state, 1);
}

int LuaState::errorHandler(lua_State* state)
{
    // A stopped call raises its stop again wherever it goes on; it is reported once.
    LuaState* host = fromInterpreter(state);
    if (host && host->m_callBudget.isRepeatedStop(state, 1))
        return 0;
    if (host)
        host->m_libraryTraceback = host->m_callBudget.isRaisedByHook(state, 1);
    pushHandlerMessage(state, 1);
    traceback(state, lua_tostring(state, -1));
    if (host)
        host->m_libraryTraceback = false;
    return 0;
}

int LuaState::alertHandler(lua_State* state)
{
    pushHandlerMessage(state, lua_gettop(state) >= 1 ? 1 : 0);
    traceback(state, lua_tostring(state, -1));
    return 0;
}

int LuaState::panicHandler(lua_State* state)
{
    pushHandlerMessage(state, lua_gettop(state));
    traceback(state, lua_tostring(state, -1));
    return 0;
}

int LuaState::print(lua_State* state)
{
    int count = lua_gettop(state);
    lua_getglobal(state, "tostring");
    for (int i = 1; i <= count; ++i)
    {
        lua_pushvalue(state, -1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        if (!lua_tostring(state, -1))
            return luaL_error(state, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        lua_pop(state, 1);
    }
    return 0;
}

int LuaState::messageBox(const LuaVar& value)
{
    std::string caption = "Lua message";
    std::string text;
    if (value.isString())
    {
        text = value.toString();
    }
    else if (value.isTable())
    {
        LuaVar message = value["msg"];
        if (!message.isString())
            message = value.getAt(1);
        if (message.isString())
            text = message.toString();
        LuaVar head = value["head"];
        if (!head.isString())
            head = value.getAt(2);
        if (head.isString())
            caption = head.toString();
    }
    return showMessageBox(text, caption);
}

void LuaState::pushHelper(int ref)
{
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, ref);
}

void LuaState::pushCppKey() const
{
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_cppKeyRef);
}

void LuaState::pushErrorHandler()
{
    if (m_state)
        pushHelper(m_errorHandlerRef);
}

void LuaState::getTable(int tableIndex)
{
    lua_State* state = m_state;
    int table = absoluteIndex(state, tableIndex);
    int key = lua_gettop(state);
    if (m_endedDescriptionReads > 0 && lua_type(state, table) == LUA_TTABLE &&
        isEndedDescription(lua_topointer(state, table)))
    {
        lua_pushnil(state);
        lua_replace(state, key);
        return;
    }
    if (lua_type(state, table) == LUA_TTABLE)
    {
        lua_pushvalue(state, key);
        lua_rawget(state, table);
        if (!lua_isnil(state, -1) || !hasMetafield(state, table, "__index"))
        {
            lua_replace(state, key);
            return;
        }
        lua_pop(state, 1);
    }
    else if (!hasMetafield(state, table, "__index"))
    {
        lua_pushnil(state);
        lua_replace(state, key);
        return;
    }
    pushErrorHandler();
    pushHelper(m_getTableRef);
    lua_pushvalue(state, table);
    lua_pushvalue(state, key);
    int status = protectedCall(2, 1, key + 1);
    reportUnhandled(state, status, -1);
    if (status != 0)
    {
        lua_pop(state, 1);
        lua_pushnil(state);
        if (!m_descriptionReads.empty() && lua_type(state, table) == LUA_TTABLE)
            failDescription(lua_topointer(state, table));
    }
    lua_replace(state, key);
    lua_settop(state, key);
}

int LuaState::openDescriptionRead(const void* table, const std::string* readerName)
{
    m_descriptionReads.push_back({table, readerName, false});
    return static_cast<int>(m_descriptionReads.size()) - 1;
}

void LuaState::closeDescriptionRead(int slot)
{
    if (slot < 0)
        return;
    while (static_cast<int>(m_descriptionReads.size()) > slot)
    {
        if (m_descriptionReads.back().ended)
            --m_endedDescriptionReads;
        m_descriptionReads.pop_back();
    }
}

void LuaState::endDescriptionRead(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_descriptionReads.size()) || m_descriptionReads[slot].ended)
        return;
    m_descriptionReads[slot].ended = true;
    ++m_endedDescriptionReads;
}

bool LuaState::isDescriptionReadEnded(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_descriptionReads.size()) && m_descriptionReads[slot].ended;
}

bool LuaState::isEndedDescription(const void* table) const
{
    for (const DescriptionRead& read : m_descriptionReads)
        if (read.ended && read.table == table)
            return true;
    return false;
}

void LuaState::failDescription(const void* table)
{
    for (int slot = static_cast<int>(m_descriptionReads.size()) - 1; slot >= 0; --slot)
    {
        const DescriptionRead& read = m_descriptionReads[slot];
        if (read.table != table || read.ended)
            continue;
        logFault("a read of the Lua description of '%s' failed; the rest of that description is "
                 "not read\n",
                 read.readerName ? logName(*read.readerName).c_str() : "");
        endDescriptionRead(slot);
        return;
    }
}

void LuaState::setTable(int tableIndex)
{
    lua_State* state = m_state;
    int table = absoluteIndex(state, tableIndex);
    int key = lua_gettop(state) - 1;
    int type = lua_type(state, table);
    if (type == LUA_TTABLE && !lua_isnil(state, key) && !isNaNKey(state, key))
    {
        bool direct = !hasMetafield(state, table, "__newindex");
        if (!direct)
        {
            lua_pushvalue(state, key);
            lua_rawget(state, table);
            direct = !lua_isnil(state, -1);
            lua_pop(state, 1);
        }
        if (direct)
        {
            lua_rawset(state, table);
            return;
        }
    }
    else if (type == LUA_TNIL || type == LUA_TNONE)
    {
        lua_pop(state, 2);
        return;
    }
    pushErrorHandler();
    pushHelper(m_setTableRef);
    lua_pushvalue(state, table);
    lua_pushvalue(state, key);
    lua_pushvalue(state, key + 1);
    int status = protectedCall(3, 0, key + 2);
    reportUnhandled(state, status, -1);
    lua_settop(state, key - 1);
}

bool LuaState::next(int tableIndex)
{
    lua_State* state = m_state;
    int table = absoluteIndex(state, tableIndex);
    int key = lua_gettop(state);
    if (lua_type(state, table) != LUA_TTABLE)
    {
        lua_pop(state, 1);
        return false;
    }
    // A key that is still present lets the interpreter continue without error; a removed key may
    // not (new keys were added meanwhile), so only then the step runs protected.
    bool present = lua_isnil(state, key);
    if (!present)
    {
        lua_pushvalue(state, key);
        lua_rawget(state, table);
        present = !lua_isnil(state, -1);
        lua_pop(state, 1);
    }
    if (present)
        return lua_next(state, table) != 0;

    pushErrorHandler();
    pushHelper(m_nextRef);
    lua_pushvalue(state, table);
    lua_pushvalue(state, key);
    int status = protectedCall(2, 2, key + 1);
    reportUnhandled(state, status, -1);
    if (status != 0 || lua_isnil(state, -2))
    {
        lua_settop(state, key - 1);
        return false;
    }
    lua_replace(state, key + 1);
    lua_replace(state, key);
    return true;
}

void LuaState::pushKey(const char* literal)
{
    for (const std::pair<const char*, int>& key : m_keys)
    {
        if (key.first == literal)
        {
            lua_rawgeti(m_state, LUA_REGISTRYINDEX, key.second);
            return;
        }
    }
    lua_pushstring(m_state, literal);
    lua_pushvalue(m_state, -1);
    m_keys.emplace_back(literal, luaL_ref(m_state, LUA_REGISTRYINDEX));
}

int beginMethodFieldCall(LuaState& host, const LuaVar& value, const char* key)
{
    lua_State* state = host.m_state;
    lua_checkstack(state, 24);
    int base = lua_gettop(state);
    host.pushHelper(host.m_errorHandlerRef);
    value.push();
    host.pushKey(key);
    // The field of the table itself needs no protection; anything else is read with metamethods.
    // A callback kept in the table, the usual case, costs one raw read and one type test.
    bool found = false;
    if (lua_type(state, base + 2) == LUA_TTABLE)
    {
        lua_rawget(state, base + 2);
        found = lua_type(state, -1) != LUA_TNIL;
        if (!found && hasMetafield(state, base + 2, "__index"))
        {
            lua_settop(state, base + 2);
            host.pushKey(key);
            host.getTable(base + 2);
            found = lua_type(state, -1) != LUA_TNIL;
        }
    }
    else
    {
        host.getTable(base + 2);
        found = lua_type(state, -1) != LUA_TNIL;
    }
    if (!found)
    {
        lua_settop(state, base);
        return -1;
    }
    // The function below its first argument, the value.
    lua_insert(state, base + 2);
    return base;
}

void finishMethodFieldCall(LuaState& host, int base, int argumentCount)
{
    lua_State* state = host.m_state;
    int status = host.protectedCall(argumentCount, 0, base + 1);
    if (status != 0)
        reportUnhandled(state, status, -1);
    lua_settop(state, base);
}

int LuaState::protectedCall(int argumentCount, int resultCount, int handlerIndex)
{
    const uint64_t began = ++m_callStamp;
    const int function = lua_gettop(m_state) - argumentCount;
    if (const std::string* stop = m_callBudget.stoppedBefore(m_state, function))
    {
        // Fails as the stopped call did, at once: reported (and counted) as any failed call.
        lua_settop(m_state, function - 1);
        const std::string message = *stop + "; the function is not called again";
        traceback(m_state, message.c_str());
        lua_pushlstring(m_state, message.data(), message.size());
        m_lastCallStopped = true;
        if (iScriptErrorHook* hook = findService<iScriptErrorHook>())
            hook->onScriptCallFailed(began);
        return LUA_ERRRUN;
    }
    m_callBudget.enter(m_state, function);
    const int status = lua_pcall(m_state, argumentCount, resultCount, handlerIndex);
    m_callBudget.leave(m_state);
    // A stop that a coroutine's resume swallowed is reported all the same; a call that failed hands
    // its stop to its caller, which reports it.
    if (const std::string* stop = status == 0 ? m_callBudget.unreportedStop() : nullptr)
        traceback(m_state, stop->c_str());
    m_lastCallStopped = status != 0 && m_callBudget.leftStopped();
    if (status != 0)
        if (iScriptErrorHook* hook = findService<iScriptErrorHook>())
            hook->onScriptCallFailed(began);
    return status;
}

LuaVar LuaState::pcall(int argumentCount, bool firstOnly)
{
    lua_State* state = m_state;
    if (!state)
        return LuaVar();
    int function = lua_gettop(state) - argumentCount;
    if (argumentCount < 0 || function < 1)
        return LuaVar(this);
    int base = function - 1;
    pushErrorHandler();
    lua_insert(state, function);
    int status = protectedCall(argumentCount, firstOnly ? 1 : LUA_MULTRET, function);
    if (status != 0)
    {
        reportUnhandled(state, status, -1);
        lua_settop(state, base);
        return LuaVar(this);
    }
    lua_remove(state, function);
    int results = lua_gettop(state) - base;
    if (results == 0)
        return LuaVar(this);
    if (results > 1)
    {
        lua_createtable(state, results, 0);
        lua_insert(state, base + 1);
        for (int i = results; i >= 1; --i)
            lua_rawseti(state, base + 1, i);
    }
    return LuaVar::popFromStack(this);
}

} // namespace Tovan2
