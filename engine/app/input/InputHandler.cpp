#include "engine/app/input/InputHandler.h"

namespace Tovan2
{

InputHandler::~InputHandler() = default;

} // namespace Tovan2
