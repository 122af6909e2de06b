#include "engine/app/resources/ResourceManager.h"

namespace Tovan2
{

ResourceManager::ResourceManager(LuaState* luaState) : m_luaState(luaState) {}

ResourceManager::~ResourceManager() = default;

} // namespace Tovan2
