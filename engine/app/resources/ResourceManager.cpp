/*
 * Gives typed access to loaded resources by passing each request to the base class's content
 * lookup with the wanted type. Fonts and masks are returned as found, while images are taken out
 * of the resource that wraps them. The destructor ends the loader thread before the object comes
 * apart.
 */
#include "engine/app/resources/ResourceManager.h"

#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/masks/Mask.h"
#include "engine/text/fonts/Font.h"

namespace Tovan2
{

// The Lua state goes to the base and is also kept here for getLuaState.
ResourceManager::ResourceManager(LuaState* luaState, ObjectFactory* factory, eLoaderMode mode)
    : ResourceManagerBase(luaState, factory, mode), m_luaState(luaState)
{
}

ResourceManager::~ResourceManager()
{
    // The loader runs code of this object: it must end before any part of it goes.
    stopAndJoin();
}

std::shared_ptr<Image> ResourceManager::getImage(const std::string& name)
{
    auto resource = getContentAs<ResourceImage>(name);
    // A failed lookup gives null, so it is tested before the image is taken out.
    return resource ? resource->getImage() : nullptr;
}

std::shared_ptr<Image> ResourceManager::getImage(const std::string& name, const std::string& sectionName)
{
    auto resource = getContentAs<ResourceImage>(name, sectionName);
    return resource ? resource->getImage() : nullptr;
}

std::shared_ptr<Font> ResourceManager::getFont(const std::string& name)
{
    // The font is itself the resource, so there is nothing to unwrap.
    return getContentAs<Font>(name);
}

std::shared_ptr<Font> ResourceManager::getFont(const std::string& name, const std::string& sectionName)
{
    return getContentAs<Font>(name, sectionName);
}

std::shared_ptr<Mask> ResourceManager::getMask(const std::string& name)
{
    return getContentAs<Mask>(name);
}

std::shared_ptr<Mask> ResourceManager::getMask(const std::string& name, const std::string& sectionName)
{
    return getContentAs<Mask>(name, sectionName);
}

} // namespace Tovan2
