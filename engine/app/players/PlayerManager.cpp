#include "engine/app/players/PlayerManager.h"

namespace Tovan2
{

PlayerManager::PlayerManager(const std::string& version) : m_version(version) {}

PlayerManager::~PlayerManager() = default;

} // namespace Tovan2
