#include "engine/scene/managers/SceneManager.h"

namespace Tovan2
{

SceneManager::~SceneManager() = default;

} // namespace Tovan2
