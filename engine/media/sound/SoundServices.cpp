/*
 * Finds the installed sound services, or falls back to one shared default object.
 */
#include "engine/media/sound/SoundServices.h"

#include "engine/core/context/Services.h"

namespace Tovan2
{

iSoundServices& getSoundServices()
{
    static iSoundServices defaults;
    auto* services = findService<iSoundServices>();
    return services ? *services : defaults;
}

} // namespace Tovan2
