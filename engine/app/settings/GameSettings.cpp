#include "engine/app/settings/GameSettings.h"

#include "engine/core/lua/LuaTableRef.h"

namespace Tovan2
{

GameSettings::GameSettings(LuaState* luaState) : m_settings(LuaVar::newTable(luaState)) {}

GameSettings::~GameSettings() = default;

void GameSettings::setShutdownCorrect(bool correct)
{
    m_settings["shutdowncorrect"] = correct;
}

bool GameSettings::getBool(const std::string& name) const
{
    return m_settings[name].toBool();
}

} // namespace Tovan2
