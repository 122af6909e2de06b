#include "engine/media/sound/SoundServices.h"

#include "engine/core/context/EngineContext.h"

namespace Tovan2
{

iSoundServices& getSoundServices()
{
    static iSoundServices defaults;
    auto* services = dynamic_cast<iSoundServices*>(getEngineContext());
    return services ? *services : defaults;
}

} // namespace Tovan2
