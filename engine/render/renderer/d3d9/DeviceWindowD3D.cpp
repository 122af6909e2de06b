/*
 * Turns a window id into SDL's window pointer, asking SDL only while its video runs.
 */
#include "engine/render/renderer/d3d9/DeviceWindowD3D.h"

#include <SDL.h>

namespace Tovan2
{

void* findDeviceWindow(uint32_t platformWindowId)
{
    if (platformWindowId == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    return SDL_GetWindowFromID(platformWindowId);
}

} // namespace Tovan2
