/*
 * Looks images up through the current engine context on each call and caches nothing. A missing
 * context, manager or resource gives a null pointer instead of a failure, so callers must test the
 * result.
 */
#include "engine/scene/sprite/ImageByName.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"

namespace Tovan2
{

namespace
{

ResourceManagerBase* resources()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getResources() : nullptr;
}

// Lets both lookups pass on a failed resource search without testing it themselves.
std::shared_ptr<Image> imageOf(const std::shared_ptr<ResourceImage>& resource)
{
    return resource ? resource->getImage() : nullptr;
}

} // namespace

std::shared_ptr<Image> findImageByName(const std::string& name)
{
    ResourceManagerBase* manager = resources();
    return manager ? imageOf(manager->getContentAs<ResourceImage>(name)) : nullptr;
}

std::shared_ptr<Image> findImageByName(const std::string& name, const std::string& section)
{
    ResourceManagerBase* manager = resources();
    return manager ? imageOf(manager->getContentAs<ResourceImage>(name, section)) : nullptr;
}

} // namespace Tovan2
