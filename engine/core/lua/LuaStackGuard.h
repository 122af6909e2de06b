#pragma once
// Scope guard for the Lua stack: whatever a native operation pushes as temporaries is
// dropped again when the guard goes out of scope, on every path out of the operation.
namespace Tovan2
{

class LuaState;

class LuaStackGuard
{
public:
    // Records the host's stack top and makes room for the temporaries of one operation.
    // A null host, or one without an interpreter, makes the guard do nothing.
    explicit LuaStackGuard(LuaState* host);
    // Sets the stack top back to the recorded height.
    ~LuaStackGuard();

    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

    // The recorded height.
    int savedTop() const { return m_top; }

private:
    LuaState* m_host;
    int m_top;
};

} // namespace Tovan2
