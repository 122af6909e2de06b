#include "engine/app/settings/GameSettings.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/system/LogNumber.h"
#include "platform/registry/SettingsFile.h"
#include "platform/registry/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <lua.hpp>
#include <utility>
#include <vector>

namespace Tovan2
{

namespace
{

using platform::registry::MAX_SETTINGS_FILE_SIZE;
using platform::registry::Scope;
using platform::registry::SettingsStore;

constexpr const char* KEY_ROOT = "Software\\Brindle\\Games\\";
constexpr const char* VOLATILE = "volatile";
constexpr const char* SOUND_VOLUME = "soundvolume";
constexpr const char* MUSIC_VOLUME = "musicvolume";
constexpr const char* SCRIPT_CALL_BUDGET = "scriptcallbudgetms";
constexpr const char* SCRIPT_MEMORY_CAP = "scriptmemorycapmb";
// The most a settings file may give the scripts' limits, far above the defaults (2 s, 256 MB) and
// below what turns a limit into none: a minute of one call is 30 times the longest a shipped
// script needs to load, and the watch that ends a call no stop reaches waits many budgets, so a
// larger one would leave the program hung for hours; 4 GB is more than a whole shift's scripts
// ever hold, and a larger cap would let one script take the machine's memory.
constexpr double kMostScriptCallBudgetMs = 60000.0;
constexpr double kMostScriptMemoryCapMb = 4096.0;
const std::string BOOLEAN_PREFIX = "boolean:";
const std::string NUMBER_PREFIX = "number:";
const std::string STRING_PREFIX = "string:";

// The shortest text that reads back as the same number, whatever the locale: 1.0 is "1", 0.2 is
// "0.2", 1e308 is "1e+308" (not 309 digits); a whole number that a double holds exactly is written
// in plain digits ("10000000"). Texts of earlier versions ("1.000000") read the same way.
std::string shortNumber(double value)
{
    constexpr double kExactWholeNumbers = 9007199254740992.0; // 2^53
    char buffer[64];
    const bool whole = std::fabs(value) < kExactWholeNumbers && value == std::trunc(value);
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

// A number as the log shows it: "1e+308", "-inf", "NaN".
std::string shownNumber(double value)
{
    return logNumber(value, 6);
}

} // namespace

GameSettings::GameSettings(LuaState* luaState, const std::string& gameId)
    : m_settings(LuaVar::newTable(luaState)), m_keyPath(KEY_ROOT + gameId)
{
    m_settings[VOLATILE].setNewTable();
    m_settings[VOLATILE][VOLATILE] = true;
    setDefaultBool("fullscreen", true);
    setDefaultBool("usehints", true);
    setDefaultBool("customcursors", true);
    setDefaultNumber(SOUND_VOLUME, 1.0);
    setDefaultNumber(MUSIC_VOLUME, 1.0);
    setDefaultBool("onlinescores", true);
    setDefaultBool("showmoregames", false);
    setDefaultBool("showpromos", false);
    setDefaultString("moregamesurl", "");
    setDefaultBool("shutdowncorrect", true);
    setDefaultScriptLimit(SCRIPT_CALL_BUDGET, LuaCallBudget::kDefaultBudgetMs);
    setDefaultScriptLimit(SCRIPT_MEMORY_CAP, static_cast<double>(LuaHeap::kDefaultCapBytes >> 20));
}

GameSettings::~GameSettings() = default;

void GameSettings::setDefaultBool(const std::string& name, bool stored)
{
    m_settings[name] = true;
    if (!stored)
        m_settings[VOLATILE][name] = true;
}

void GameSettings::setDefaultNumber(const std::string& name, double value)
{
    m_numberDefaults[name] = value;
    m_settings[name] = value;
    m_settings[VOLATILE][name] = false;
}

void GameSettings::setDefaultScriptLimit(const std::string& name, double value)
{
    setDefaultNumber(name, value);
    m_settings[VOLATILE][name] = true;
    m_scriptLimits.insert(name);
}

void GameSettings::setDefaultString(const std::string& name, const std::string& text)
{
    m_settings[name] = text;
    m_settings[VOLATILE][name] = true;
}

void GameSettings::onMessage(const Message& message)
{
    if (message.getId() != MessageId::DisplayChanged || m_displayForced)
        return;
    if (auto* fullscreen = message.getDataAs<TemplateMessageData<bool>>())
    {
        setFullscreen(fullscreen->value);
        save();
    }
}

void GameSettings::load()
{
    // A save killed half-way leaves its temporary file; nothing else ever removes it.
    SettingsStore::removeStaleTemporaryFiles();
    readSettings(Scope::Machine);
    readSettings(Scope::User);
    const bool repaired = repairVolumes();
    applyScriptLimits();
    if (isShutdownCorrect())
    {
        setShutdownCorrect(false);
        save();
    }
    else
    {
        // Saved before full screen is turned off: that change is this run's, not the file's.
        if (repaired)
            save();
        setFullscreen(false);
    }
}

bool GameSettings::repairVolumes()
{
    if (!m_settings.isTable())
        return false;
    bool repaired = false;
    for (const char* name : {SOUND_VOLUME, MUSIC_VOLUME})
    {
        const LuaVar value = m_settings[name];
        // A text is read as the number it spells ("1e308", "nan"), as the game reads volumes; one
        // that spells none reads as 0. Booleans read as 1 or 0.
        const bool isText = value.isString();
        if (!value.isNumber() && !isText)
            continue;
        const double number = value.toNumber();
        if (number >= 0.0 && number <= 1.0)
            continue;
        const auto fallback = m_numberDefaults.find(name);
        const double sane = !std::isnan(number)                  ? std::clamp(number, 0.0, 1.0)
                            : fallback != m_numberDefaults.end() ? fallback->second
                                                                 : 1.0;
        logPrintf("GameSettings: \"%s\" is %s%s, not a volume of 0 … 1; it is %s now, and saved so\n", name,
                  shownNumber(number).c_str(), isText ? " as text" : "", shownNumber(sane).c_str());
        m_settings[name] = sane;
        repaired = true;
    }
    return repaired;
}

double GameSettings::positiveSetting(const char* name, double highest)
{
    const double fallback = m_numberDefaults[name];
    const LuaVar value = m_settings[name];
    const double number = value.isNumber() ? value.toNumber() : -1.0;
    if (number >= 1.0 && number <= highest)
        return number;
    logPrintf("GameSettings: \"%s\" is %s, not a number of 1 … %s; it is %s\n", name,
              value.isNumber() ? shownNumber(number).c_str() : "not a number", shownNumber(highest).c_str(),
              shownNumber(fallback).c_str());
    m_settings[name] = fallback;
    return fallback;
}

void GameSettings::applyScriptLimits()
{
    LuaState* host = m_settings.getHost();
    if (!host || !m_settings.isTable())
        return;
    host->callBudget().setBudgetMs(
        static_cast<int>(positiveSetting(SCRIPT_CALL_BUDGET, kMostScriptCallBudgetMs)));
    host->heap().setCapBytes(static_cast<size_t>(positiveSetting(SCRIPT_MEMORY_CAP, kMostScriptMemoryCapMb))
                             << 20);
}

void GameSettings::readSettings(Scope scope)
{
    if (!m_settings.isTable())
        return;
    SettingsStore store(scope);
    for (const platform::registry::SettingsValue& value : store.getValues(m_keyPath))
    {
        // The table of volatile names is no setting; a stored one would unmark every setting.
        if (value.name == VOLATILE)
            continue;
        const size_t colon = value.text.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string prefix = value.text.substr(0, colon + 1);
        const std::string rest = value.text.substr(colon + 1);
        if (prefix == BOOLEAN_PREFIX)
            m_settings[value.name] = rest != "false";
        else if (prefix == NUMBER_PREFIX)
            m_settings[value.name] = std::strtod(rest.c_str(), nullptr);
        else if (prefix == STRING_PREFIX)
            m_settings[value.name] = rest;
    }
}

void GameSettings::save()
{
    if (!m_settings.isTable())
        return;
    SettingsStore store(Scope::User);
    if (!store.createKey(m_keyPath))
        return;
    // The scripts' limits stay marked whatever a script wrote over the marks.
    LuaVar marks = m_settings[VOLATILE];
    if (marks.isTable())
        for (const std::string& name : m_scriptLimits)
            marks[name] = true;
    std::vector<SavedSetting> saved;
    for (LuaTableIterator it = m_settings.begin(); it != m_settings.end(); ++it)
    {
        // Only names are settings: a number key has no value name.
        if (it.key().type() != LUA_TSTRING)
            continue;
        const std::string name = it.key().toString();
        if (isVolatile(name))
            continue;
        const LuaVar& value = it.value();
        std::string text;
        switch (value.type())
        {
        case LUA_TBOOLEAN:
            text = BOOLEAN_PREFIX + (value.toBool() ? "true" : "false");
            break;
        case LUA_TNUMBER:
            text = NUMBER_PREFIX + shortNumber(value.toNumber());
            break;
        case LUA_TSTRING:
            text = STRING_PREFIX + value.toString();
            break;
        default:
            continue;
        }
        if (text.size() > MAX_SETTINGS_FILE_SIZE)
        {
            refuseSetting(name, text.size());
            continue;
        }
        SavedSetting entry{name, text.size(), false, std::string()};
        entry.hadStored = store.getValue(m_keyPath, name, entry.stored);
        store.setValue(m_keyPath, name, text);
        saved.push_back(std::move(entry));
    }
    // A file too large would be refused whole, losing every setting of the run: the largest of this
    // run's settings give way, each keeping what was stored for it, until the rest fits.
    std::sort(saved.begin(), saved.end(),
              [](const SavedSetting& a, const SavedSetting& b) { return a.bytes < b.bytes; });
    while (!saved.empty() && !store.fitsFile())
    {
        const SavedSetting& largest = saved.back();
        if (largest.hadStored)
            store.setValue(m_keyPath, largest.name, largest.stored);
        else
            store.deleteValue(m_keyPath, largest.name);
        refuseSetting(largest.name, largest.bytes);
        saved.pop_back();
    }
    store.save();
}

void GameSettings::refuseSetting(const std::string& name, size_t bytes)
{
    logFault("GameSettings: the setting \"%s\" would take %zu bytes, more than the settings file holds "
             "beside the others; it is not saved (the other settings are)\n",
             logName(name).c_str(), bytes);
}

bool GameSettings::isVolatile(const std::string& name) const
{
    if (m_scriptLimits.count(name) != 0)
        return true;
    LuaVar marks = m_settings[VOLATILE];
    return marks.isTable() && marks[name].toBool();
}

void GameSettings::publishToLua()
{
    LuaState* host = m_settings.getHost();
    if (host && m_settings.isTable())
        host->getEngineTable()["settings"] = m_settings;
}

bool GameSettings::isShutdownCorrect() const
{
    return m_settings["shutdowncorrect"].toBool();
}

void GameSettings::setShutdownCorrect(bool correct)
{
    m_settings["shutdowncorrect"] = correct;
}

void GameSettings::setFullscreen(bool fullscreen)
{
    m_settings["fullscreen"] = fullscreen;
}

bool GameSettings::getBool(const std::string& name) const
{
    return m_settings[name].toBool();
}

} // namespace Tovan2
