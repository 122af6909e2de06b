#include "engine/app/application/ApplicationLuaFunctions.h"

#include "engine/app/application/Application.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"

#include <string>

namespace Tovan2
{

namespace
{

std::string savedDataDir()
{
    return getSavedDataFolder();
}

std::string tempDir()
{
    return getSavedTempFolder();
}

void exitApp()
{
    if (Application* application = getApplication())
        application->setRunning(false);
}

} // namespace

void publishStartupFunctions(LuaState& luaState)
{
    LuaVar engineTable = luaState.getEngineTable();
    bindFunction(engineTable, "getSavedDataDir", &savedDataDir);
    bindFunction(engineTable, "getTempDir", &tempDir);
    bindFunction(engineTable, "exitApp", &exitApp);
}

} // namespace Tovan2
