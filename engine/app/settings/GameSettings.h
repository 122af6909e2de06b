#pragma once
// The user's settings, kept in a Lua table that scripts and native code read and write directly.
// Only what the application uses exists so far: the table, the shutdown flag and saving.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/MessageSender.h"

#include <string>

namespace Tovan2
{

class LuaState;

class GameSettings : public iMessageListener
{
public:
    // Creates the settings table in the Lua state (none without a state).
    explicit GameSettings(LuaState* luaState);
    ~GameSettings() override;

    void onMessage(const Message& /*message*/) override {}

    // Sets "shutdowncorrect"; a run that ends through the application's save leaves it true.
    virtual void setShutdownCorrect(bool correct);
    // Writes the stored settings to the settings store.
    virtual void save() {}

    // A setting's value read as a boolean; false when it is absent.
    bool getBool(const std::string& name) const;

    const LuaVar& getSettings() const { return m_settings; }
    LuaVar& getSettings() { return m_settings; }

private:
    LuaVar m_settings;
};

} // namespace Tovan2
