#include "game/care/stations/MiniGameDescription.h"

#include "engine/core/lua/LuaDescriptionGuard.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// The entry min(count, level) of the list, copied key by key into the configuration.
void copyLevelEntry(const Tovan2::LuaVar& list, int level, Tovan2::LuaVar& config)
{
    if (!list.isTable())
        return;
    const int index = std::min(list.length(), level);
    list.getAt(index).copyInto(config, true, false);
}

// Whether the value is a table of more than limit entries of its own; counts no further.
bool hasMoreEntries(const Tovan2::LuaVar& value, int limit)
{
    if (!value.isTable())
        return false;
    int count = 0;
    for (Tovan2::LuaTableIterator it(value); !it.atEnd(); ++it)
        if (++count > limit)
            return true;
    return false;
}

} // namespace

bool isMiniGameDescribed(Tovan2::LuaState& host, const std::string& name)
{
    return !name.empty() && Tovan2::LuaVar(host.getGlobals()[name]).isTable();
}

Tovan2::LuaVar describeMiniGame(Tovan2::LuaState& host, const std::string& name, int level)
{
    const Tovan2::LuaVar globals = host.getGlobals();
    const Tovan2::LuaVar shared = globals["MiniGame"];
    const Tovan2::LuaVar own = globals[name];
    if (!own.isTable())
        Tovan2::logFault("MiniGame: no script describes the minigame \"%s\" (no table of that name); it "
                         "closes as failed\n",
                         Tovan2::logName(name).c_str());
    Tovan2::LuaVar merged = Tovan2::LuaVar::newTable(&host);
    if (shared.isTable())
        for (Tovan2::LuaTableIterator it(shared); !it.atEnd(); ++it)
            if (!(it.value().isTable() && it.key().isString() && globals[it.key()].value() == it.value()))
                merged[it.key()] = it.value();
    own.copyInto(merged, true, false);
    copyLevelEntry(shared.isTable() ? Tovan2::LuaVar(shared["layouts"]) : Tovan2::LuaVar(), level, merged);
    if (own.isTable())
    {
        copyLevelEntry(own["layouts"], level, merged);
        copyLevelEntry(own["levels"], level, merged);
    }
    // The level's entries are in now. The lists of every level's (five layouts of dozens of pieces
    // each) stay out of the copy below: copying them made the opening frame of a big minigame long.
    merged["layouts"] = Tovan2::LuaVar();
    merged["levels"] = Tovan2::LuaVar();
    // A list with more entries than a description is ever read (which the minigame refuses when it
    // counts it) is handed on as it is: copying a million entries cost seconds and a copy's memory.
    std::vector<std::pair<Tovan2::LuaVar, Tovan2::LuaVar>> uncopied;
    for (Tovan2::LuaTableIterator it(merged); !it.atEnd(); ++it)
        if (hasMoreEntries(it.value(), Tovan2::LuaDescriptionGuard::kDefaultMaxEntries))
            uncopied.emplace_back(it.key(), it.value());
    for (const auto& [key, value] : uncopied)
        merged[key] = Tovan2::LuaVar();
    Tovan2::LuaVar config;
    config.deepCopy(merged, -1);
    for (const auto& [key, value] : uncopied)
        config[key] = value;
    return config;
}
