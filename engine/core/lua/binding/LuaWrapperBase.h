#pragma once
// The binding object behind every native function that scripts can call. Each bound function is
// a Lua closure whose only upvalue is a full userdata holding one of these; the userdata's "__gc"
// destroys it. A bound function never raises a Lua error: a bad call is reported by a code
// (argumentError) whose only effect is a traceback, and the call then returns nothing.
#include "engine/core/lua/LuaVar.h"

#include <lua.hpp>

#include <new>
#include <string>
#include <unordered_map>
#include <utility>

struct lua_State;

namespace Tovan2
{

class LuaState;

class LuaWrapperBase
{
public:
    // The codes of argumentError. A code N of 1 or more names the argument at position N, the
    // object counting as 1.
    enum ErrorCode
    {
        MissingObject = -100, // no object, or one of another class
        UnusableArguments = -1,
    };

    // The most values one bound function reads.
    static constexpr int kMaxValues = 5;

    struct ParameterDeclaration
    {
        std::string names; // alternatives separated by "|"; empty for an unnamed position
        LuaVar defaultValue;
    };

    explicit LuaWrapperBase(LuaState* host) : m_host(host) {}
    virtual ~LuaWrapperBase() = default;

    LuaWrapperBase(const LuaWrapperBase&) = delete;
    LuaWrapperBase& operator=(const LuaWrapperBase&) = delete;

    // Performs the bound call with the values base + 1 … top of the host's interpreter (base 0: the
    // whole native frame) and returns the number of results it pushed (0 or 1).
    virtual int call(lua_State* state, int base) = 0;

    // Declares the smallest position that has none yet (position 0 is the object of a method).
    // The default "no value" reads as nil. Returns this binding object, for chained declarations.
    LuaWrapperBase& addParameter(const std::string& names, const LuaVar& defaultValue = LuaVar());
    const std::unordered_map<int, ParameterDeclaration>& getParameters() const { return m_parameters; }

    LuaState* getHost() const { return m_host; }
    // The name scripts call it by, for reports ("Sprite.setScale"); empty until it is stored.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Whether a call of it runs the engine's own work (a node's "tick"): the fault lines met inside
    // are the engine's, not a report of the script that called it (LuaReportBudget).
    void setEnginesOwnWork(bool own) { m_enginesOwnWork = own; }
    bool isEnginesOwnWork() const { return m_enginesOwnWork; }
    // True while the innermost bound call on this thread is one of the engine's own work.
    static bool inEnginesOwnWork();
    // Sets it for the innermost bound call and gives what it was: a call of the engine's own work
    // that refuses what the script handed it reports that as the script's.
    static bool setInEnginesOwnWork(bool own);

    // The native entry of every bound closure: takes the binding object from upvalue 1 (the
    // payload of a live binding userdata) and returns the result of its call; any other upvalue,
    // a light userdata too, makes the call return nothing. C++ exceptions of the call become
    // argumentError(UnusableArguments).
    static int dispatch(lua_State* state);
    // For callers that found a function and may call it in place, without a Lua call: when the
    // function at the index is a bound closure whose binding object can run here, pushes its
    // binding userdata (which keeps the object alive) and gives the object; otherwise pushes
    // nothing and gives null, for an ordinary call. The caller then pushes the values above the
    // userdata and runs callBound with the userdata's index as base.
    static LuaWrapperBase* pushBound(lua_State* state, int closure);
    // Runs the call as dispatch does, with the values above base; the number of results pushed.
    static int callBound(LuaWrapperBase* wrapper, lua_State* state, int base);
    // The "__gc" of the binding userdata: destroys the binding object in place, once.
    static int luaGc(lua_State* state);
    // The bound function of operations that scripts must not call: a traceback, no result.
    static int invalidCall(lua_State* state);

    // Reports a bad call (see ErrorCode): the host of the bound call in progress writes the Lua
    // traceback with an empty message to the standard output, and that call returns nothing,
    // whatever its target returns. Nothing is shown or kept. Raises nothing. Outside of any bound
    // call there is no host to report to, and nothing happens.
    static void argumentError(int code);
    // The host whose bound call runs innermost on this thread; null outside every bound call.
    static LuaState* activeHost();
    // For a host that closes: a call of it that a Lua error left unfinished is no longer reachable.
    static void forgetHost(LuaState* host);

    // Reads the values of the call (base + 1 … top) into the handles of positions 0 … count-1
    // (count 1 to 5), by position or by name from a single table, as described with each case in
    // the source. A handle is an absolute stack position of the host's interpreter; every position
    // left unread refers to a nil. Pushes the values it makes (table fields, defaults, nil) above
    // the call's; the common call, one value per position, pushes nothing.
    void readArguments(lua_State* state, int base, int count, int* handles) const
    {
        if (count >= 1 && count <= kMaxValues && valuesInPlace(state, base, count))
        {
            for (int i = 0; i < count; ++i)
                handles[i] = base + 1 + i;
            return;
        }
        readTableForms(state, base, count, handles);
    }

#ifdef NDEBUG
    void checkStackBalance(lua_State*, int, int) const {}
#else
    // Reports, through the assertion handler, a call that left other than its results above top,
    // the stack top once its values were read: a target that pushes without popping, or pops what
    // it was given. The dispatch would drop the extra values silently.
    void checkStackBalance(lua_State* state, int top, int results) const;
#endif

    // Creates a full userdata of the binding object's kind, constructs the object in it with
    // the host and the arguments, and leaves on the stack a closure of dispatch over it. Null,
    // with nothing pushed, when the host has no interpreter or the construction fails.
    template <class Wrapper, class... Args> static Wrapper* push(LuaState& host, Args&&... args);

private:
    // Pushes a new userdata with room for an object of the size; null without an interpreter.
    static void* newUserdata(LuaState& host, size_t size);
    // Pops the userdata after a failed construction.
    static void dropUserdata(LuaState& host);
    // Marks the userdata on top as holding a live object, gives it its metatable and replaces it
    // by the closure.
    static void finishPush(LuaState& host);

    // True when every position takes the value in its own place (no table form applies). A single
    // table is read by the names declared for its positions; without declarations the table is
    // taken as the value itself.
    bool valuesInPlace(lua_State* state, int base, int count) const
    {
        const int n = lua_gettop(state) - base;
        if (n < count)
            return false;
        switch (count)
        {
        case 1:
            return n > 1 || m_parameters.empty() || lua_type(state, base + 1) != LUA_TTABLE;
        case 2:
            if (n == 2)
                return m_parameters.empty() || lua_type(state, base + 2) != LUA_TTABLE;
            return lua_type(state, base + 1) != LUA_TTABLE;
        default:
            return true;
        }
    }
    void readTableForms(lua_State* state, int base, int count, int* handles) const;
    bool resolve(lua_State* state, int table, int position, bool positional, int* handles) const;
    int pushDefault(lua_State* state, int position) const;

    std::unordered_map<int, ParameterDeclaration> m_parameters;
    LuaState* m_host;
    std::string m_name;
    bool m_enginesOwnWork = false;
};

template <class Wrapper, class... Args> Wrapper* LuaWrapperBase::push(LuaState& host, Args&&... args)
{
    static_assert(alignof(Wrapper) <= alignof(void*) && alignof(Wrapper) <= alignof(double),
                  "a binding object must fit the alignment of a Lua userdata");
    void* memory = newUserdata(host, sizeof(Wrapper));
    if (!memory)
        return nullptr;
    Wrapper* wrapper = nullptr;
    try
    {
        wrapper = new (memory) Wrapper(&host, std::forward<Args>(args)...);
    }
    catch (...)
    {
        dropUserdata(host);
        return nullptr;
    }
    finishPush(host);
    return wrapper;
}

} // namespace Tovan2
