#pragma once
// The device takes the system window itself; the renderer knows the window by the window layer's
// id. Kept apart so that this is the back end's only direct use of the window system.
#include <cstdint>

namespace Tovan2
{

// The window with that id, or null when there is none (or no window system is running).
void* findDeviceWindow(uint32_t platformWindowId);

} // namespace Tovan2
