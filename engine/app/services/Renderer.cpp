/*
 * Defines the destructor, which leaves the unowned image manager alone.
 */
#include "engine/app/services/Renderer.h"

namespace Tovan2
{

Renderer::~Renderer() = default;

} // namespace Tovan2
