/*
 * Holds the virtual destructor, so deleting through this base works.
 */
#include "engine/app/services/ParticleManager.h"

namespace Tovan2
{

ParticleManager::~ParticleManager() = default;

} // namespace Tovan2
