#pragma once
// The background resource loader. Only what the application calls exists so far: it listens on the
// message bus, gives up its pending sections, and stops its loader thread at shutdown.
#include "engine/core/message/MessageSender.h"

#include <cstdint>

namespace Tovan2
{

class LuaState;

class ResourceManager : public iMessageListener
{
public:
    // The Lua state may be null.
    explicit ResourceManager(LuaState* luaState);
    ~ResourceManager() override;

    void onMessage(const Message& /*message*/) override {}

    // Empties the list of pending sections, so the loader takes no new one.
    virtual void clearLoadProgress() {}

    // The loader thread's shutdown: ask it to stop, wake it from its idle sleep, wait for it (a
    // thread still running after the timeout is killed; false then).
    virtual void requestStop() {}
    virtual void wake() {}
    virtual bool waitFor(int64_t /*timeoutMs*/) { return true; }
    // Frees the lock of the manager's members; the last step before the manager is deleted.
    virtual void deleteMemberMutex() {}

    LuaState* getLuaState() const { return m_luaState; }

private:
    LuaState* m_luaState; // not owned
};

} // namespace Tovan2
