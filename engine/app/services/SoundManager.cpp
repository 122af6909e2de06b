/*
 * Defines the one destructor that serves both base interfaces.
 */
#include "engine/app/services/SoundManager.h"

namespace Tovan2
{

SoundManager::~SoundManager() = default;

} // namespace Tovan2
