/*
 * Binds C++ functions into the Lua engine table in two batches, one that needs just the Lua state
 * and one that also needs the string table. The string reads share a weak pointer to that table,
 * so a script that keeps a function doesn't keep the table alive. The number formatter brings its
 * Lua argument into ranges that convert to float and int before it formats.
 */
#include "engine/app/application/ApplicationLuaFunctions.h"

#include "engine/app/application/Application.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/text/TextFormat.h"

#include <cmath>
#include <limits>
#include <string>

namespace Tovan2
{

namespace
{

std::string savedDataDir()
{
    // Asked for on each call rather than stored at binding, since setGameId can change the game's
    // saved-data folder later.
    return getSavedDataFolder();
}

std::string tempDir()
{
    return getSavedTempFolder();
}

void exitApp()
{
    // Just the flag is cleared and nothing is torn down here, because the calling script is still
    // running inside the Lua state.
    if (Application* application = getApplication())
        application->setRunning(false);
}

// The first of the keys that the table holds as a number.
bool readNumberField(const LuaVar& table, int index, const char* name, double& out)
{
    // The named field is read when the indexed one is no number, so {3, v = 7} gives 3. With
    // neither, out keeps the caller's default.
    LuaVar value = table[index];
    if (!value.isNumber())
        value = table[name];
    if (!value.isNumber())
        return false;
    out = value.toNumber();
    return true;
}

} // namespace

std::string luaToNumberString(const LuaVar& argument)
{
    // These defaults stand for whatever the argument leaves out: {2.5, 1} gives value 2.5 and
    // precision 1, {v = 2.5} gives 2.5 and -1, and nil gives 0 and -1. The negated test further
    // down also turns a NaN precision into -1.
    double value = 0.0;
    double precision = -1.0;
    if (argument.isTable())
    {
        readNumberField(argument, 1, "v", value);
        readNumberField(argument, 2, "precision", precision);
    }
    else if (argument.isNumber())
    {
        value = argument.toNumber();
    }
    // Precisions beyond any float's digits are capped rather than cast out of range.
    if (!(precision >= -1.0))
        precision = -1.0;
    if (precision > 64.0)
        precision = 64.0;
    // A double beyond float's range would not convert; it shows as an infinity does.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        value =
            value > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    // The precision is now between -1 and 64, and the cast drops its fraction, so 2.9 counts as 2.
    // A NaN value fails the range comparison above and arrives here unchanged.
    return toNumberString(static_cast<float>(value), static_cast<int>(precision));
}

void publishStringTableFunctions(LuaState& luaState, const std::shared_ptr<BasicProperties>& strings)
{
    LuaVar engineTable = luaState.getEngineTable();
    std::weak_ptr<BasicProperties> table = strings;
    if (LuaWrapperBase* bound = bindFunction(engineTable, "getString",
                                             [table](std::string id) -> std::string
                                             {
                                                 // The lock holds the table for the length of the
                                                 // call, even if the application drops its own
                                                 // pointer meanwhile.
                                                 auto held = table.lock();
                                                 return held ? held->getString(id) : std::string();
                                             }))
        bound->addParameter("id");
    if (LuaWrapperBase* bound = bindFunction(engineTable, "hasString",
                                             [table](std::string id) -> bool
                                             {
                                                 auto held = table.lock();
                                                 return held && held->hasString(id);
                                             }))
        bound->addParameter("id");
    if (LuaWrapperBase* bound = bindFunction(engineTable, "getInteger",
                                             [table](std::string id) -> int32_t
                                             {
                                                 auto held = table.lock();
                                                 return held ? held->getInteger(id) : 0;
                                             }))
        bound->addParameter("id");
    if (LuaWrapperBase* bound = bindFunction(engineTable, "getFloat",
                                             [table](std::string id) -> float
                                             {
                                                 auto held = table.lock();
                                                 return held ? held->getFloat(id) : 0.0f;
                                             }))
        bound->addParameter("id");
    // Unlike the four reads above, this binding holds no string table, so it doesn't depend on one
    // still existing.
    bindFunction(engineTable, "toNumberString", [](LuaVar argument) { return luaToNumberString(argument); });
}

// Needs no string table or manifest result, so it can run as soon as there is a Lua state.
void publishStartupFunctions(LuaState& luaState)
{
    LuaVar engineTable = luaState.getEngineTable();
    bindFunction(engineTable, "getSavedDataDir", &savedDataDir);
    bindFunction(engineTable, "getTempDir", &tempDir);
    bindFunction(engineTable, "exitApp", &exitApp);
}

} // namespace Tovan2
