#pragma once
// The script errors of the calls one caller makes into the scripts, counted while a scope of the
// count is open on the interpreter: the first error's traceback is written as always, later ones
// are only counted, so a script that fails the same way every frame leaves one traceback and a
// number.
struct lua_State;

namespace Tovan2
{

class LuaState;

class LuaErrorCount
{
public:
    // Every error reported while a scope of this count was open.
    int errors() const { return m_errors; }
    // The errors whose tracebacks were not written.
    int withheld() const { return m_errors > 0 ? m_errors - 1 : 0; }
    // The name of the call in which the last error was raised; "" before the first.
    const char* lastFailedCall() const { return m_lastFailedCall; }

    // Open from construction to destruction; scopes nest, the innermost counts the errors of the
    // call made while it is open (not those of calls that call makes in turn). A null host (or
    // one without an interpreter) or a null name counts nothing. The name must outlive the count.
    class Scope
    {
    public:
        Scope(LuaState* host, LuaErrorCount& count, const char* call);
        ~Scope();

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class LuaErrorCount;

        lua_State* m_state;
        LuaErrorCount& m_count;
        const char* m_call;
        Scope* m_outer;
        // The host's depth of calls into the scripts as the scope opened: the scope's own call runs
        // one deeper, and the errors of calls nested in it are theirs, not its own.
        int m_depth;
    };

    // The host's question for each error report: counted in the open scope, if any; whether its
    // traceback is written (no scope, or the count's first). Never raises.
    static bool writesTraceback(lua_State* state);

private:
    int m_errors = 0;
    const char* m_lastFailedCall = "";
};

} // namespace Tovan2
