/*
 * Defines the destructor out of line, away from the header's users.
 */
#include "engine/app/services/ImageManager.h"

namespace Tovan2
{

ImageManager::~ImageManager() = default;

} // namespace Tovan2
