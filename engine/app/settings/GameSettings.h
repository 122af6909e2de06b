#pragma once
// The user's settings, kept in a Lua table that scripts and native code read and write directly,
// and in the settings store between runs under "Software\Brindle\Games\" and the game id. Each
// setting is stored as text with its type in front ("boolean:true", "number:0.25", "string:..."),
// a number as the shortest text that reads back as the same number. Settings whose name is true
// in the table's "volatile" table live only in memory.
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/MessageSender.h"

#include <map>
#include <set>
#include <string>

namespace platform::registry
{
enum class Scope;
}

namespace Tovan2
{

class LuaState;

class GameSettings : public iMessageListener
{
public:
    // Creates the settings table with its defaults in the Lua state (none without a state). The
    // game id names the settings' key.
    explicit GameSettings(LuaState* luaState, const std::string& gameId = UNTITLED_GAME_ID);
    ~GameSettings() override;

    // The full-screen state changed: the new state is kept and saved, unless the display is forced.
    void onMessage(const Message& message) override;
    // While forced (a window that does not fit on the screen is always full screen) the display's
    // state is no choice of the player's: full-screen changes are not kept, so the stored choice
    // stays for a screen the window fits on.
    void setDisplayForced(bool forced) { m_displayForced = forced; }
    bool isDisplayForced() const { return m_displayForced; }

    // Removes the temporary files of settings saves cut short, then reads the machine-wide settings
    // and the user's over them. A volume outside 0 … 1 (a number or a text) is held there, logged
    // and saved so at once. The scripts' limits, "scriptcallbudgetms" (the time budget of a call
    // into the scripts) and "scriptmemorycapmb" (the cap of their memory), are given to the Lua
    // state; a value that is no number of 1 … 60,000 ms or 1 … 4,096 MB takes its default, with a log
    // line naming the setting. A run that ended
    // cleanly left "shutdowncorrect" true: it becomes false and is saved at once, so a run that is killed
    // leaves false behind. After such a run "fullscreen" is turned off.
    void load();
    // Writes every setting that is not volatile to the user's key; other values there are kept.
    // The scripts' limits are never written, whatever their marks say. A setting too large for the
    // settings file beside the others is refused alone, with a line naming it: what was stored for
    // it stays, and the rest are saved.
    virtual void save();

    // Stores the settings table as "settings" in the engine table "tovan".
    void publishToLua();

    // "shutdowncorrect" as a Lua truth value.
    bool isShutdownCorrect() const;
    // Sets "shutdowncorrect"; a run that ends through the application's save leaves it true.
    virtual void setShutdownCorrect(bool correct);
    void setFullscreen(bool fullscreen);

    // A setting's value read as a boolean; false when it is absent.
    bool getBool(const std::string& name) const;

    // The key path under which the settings are stored.
    const std::string& getKeyPath() const { return m_keyPath; }

    const LuaVar& getSettings() const { return m_settings; }
    LuaVar& getSettings() { return m_settings; }

protected:
    // True by default; a setting that is not stored is marked volatile.
    void setDefaultBool(const std::string& name, bool stored);
    // Stored.
    void setDefaultNumber(const std::string& name, double value);
    // Volatile.
    void setDefaultString(const std::string& name, const std::string& text);
    // A limit of the scripts themselves: read from the settings files alone, volatile for good (a
    // script that takes its mark off changes nothing), so never saved from a run.
    void setDefaultScriptLimit(const std::string& name, double value);

private:
    void readSettings(platform::registry::Scope scope);
    // Each volume that is a number outside 0 … 1, or a text that reads as one, is held there as a
    // number (not a number takes its default) with a log line; true when one changed.
    bool repairVolumes();
    void applyScriptLimits();
    // The setting's number when it is one of 1 … highest; else its default, logged and kept.
    double positiveSetting(const char* name, double highest);
    bool isVolatile(const std::string& name) const;
    void refuseSetting(const std::string& name, size_t bytes);

    // A value this save wrote, with what the store held for it before.
    struct SavedSetting
    {
        std::string name;
        size_t bytes;
        bool hadStored;
        std::string stored;
    };

    LuaVar m_settings;
    // The defaults of the number settings, for a stored value that is not a number at all.
    std::map<std::string, double> m_numberDefaults;
    std::set<std::string> m_scriptLimits;
    std::string m_keyPath;
    bool m_displayForced = false;
};

} // namespace Tovan2
