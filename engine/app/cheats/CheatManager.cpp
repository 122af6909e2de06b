#include "engine/app/cheats/CheatManager.h"

namespace Tovan2
{

CheatManager::~CheatManager() = default;

} // namespace Tovan2
