/*
 * Looks up the video services on each call, falling back to one shared static default.
 */
#include "engine/media/video/VideoServices.h"

#include "engine/core/context/Services.h"

namespace Tovan2
{

iVideoServices& getVideoServices()
{
    static iVideoServices defaults;
    auto* services = findService<iVideoServices>();
    return services ? *services : defaults;
}

} // namespace Tovan2
