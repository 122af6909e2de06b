#include "engine/media/video/VideoServices.h"

#include "engine/core/context/EngineContext.h"

namespace Tovan2
{

iVideoServices& getVideoServices()
{
    static iVideoServices defaults;
    auto* services = dynamic_cast<iVideoServices*>(getEngineContext());
    return services ? *services : defaults;
}

} // namespace Tovan2
