#include "engine/app/strings/BasicProperties.h"

namespace Tovan2
{

BasicProperties::~BasicProperties() = default;

} // namespace Tovan2
