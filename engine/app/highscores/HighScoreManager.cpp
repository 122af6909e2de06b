#include "engine/app/highscores/HighScoreManager.h"

namespace Tovan2
{

HighScoreManager::HighScoreManager(const std::string& name, const std::string& version)
    : m_name(name), m_version(version)
{
}

HighScoreManager::~HighScoreManager() = default;

} // namespace Tovan2
