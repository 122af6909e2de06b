/*
 * Defines the window interface's virtual destructor out of line, in one place.
 */
#include "engine/render/renderer/RenderWindow.h"

namespace Tovan2
{

iRenderWindow::~iRenderWindow() = default;

} // namespace Tovan2
