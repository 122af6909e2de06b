#pragma once
// The weak link from Lua handles to their host. The host makes one link with its interpreter and
// clears it when it closes, so a handle kept past the host's end finds no host and reads as "no
// value" instead of reaching freed memory. Counted by the handles that share it; main thread only,
// like all Lua work.
struct lua_State;

namespace Tovan2
{

class LuaState;

class LuaHostLink
{
public:
    // A link with one count, held by the host.
    static LuaHostLink* create(LuaState* host, lua_State* state) { return new LuaHostLink(host, state); }

    LuaHostLink(const LuaHostLink&) = delete;
    LuaHostLink& operator=(const LuaHostLink&) = delete;

    void retain() { ++m_count; }
    // The last release frees the link.
    void release()
    {
        if (--m_count == 0)
            delete this;
    }

    // Null once the host has closed.
    LuaState* host() const { return m_host; }
    lua_State* interpreter() const { return m_state; }

    // For the host: the interpreter it now has, and its end.
    void setInterpreter(lua_State* state) { m_state = state; }
    void clear()
    {
        m_host = nullptr;
        m_state = nullptr;
    }

private:
    LuaHostLink(LuaState* host, lua_State* state) : m_host(host), m_state(state) {}
    ~LuaHostLink() = default;

    LuaState* m_host;
    lua_State* m_state;
    int m_count = 1;
};

} // namespace Tovan2
