/*
 * Keeps one replaceable pointer to the services and falls back to inert defaults while it is null.
 */
#include "engine/scene/modifiers/describe/AnimationServices.h"

#include "engine/scene/modifiers/kinds/ModifierDelay.h"

namespace Tovan2
{

namespace
{

iAnimationServices*& installed()
{
    // Being local to the function, the pointer is initialised on first use, even when that comes
    // from another static's constructor.
    static iAnimationServices* services = nullptr;
    return services;
}

} // namespace

std::shared_ptr<Modifier> iAnimationServices::makeSoundModifier(const std::string&, const std::string&, int)
{
    return std::make_shared<ModifierDelay>(0);
}

int iAnimationServices::getSoundLengthMs(const std::string&, const std::string&)
{
    return 0;
}

iAnimationGroupHost* iAnimationServices::getCurrentScene()
{
    return nullptr;
}

iAnimationServices& getAnimationServices()
{
    static iAnimationServices defaults;
    // Looked up on each call; a reference kept from before an install still names the old object.
    return installed() ? *installed() : defaults;
}

void setAnimationServices(iAnimationServices* services)
{
    installed() = services;
}

} // namespace Tovan2
