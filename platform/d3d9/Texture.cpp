/*
 * Presents a single pixel store as a one-level texture, reached either directly or through a
 * surface made on demand. Both routes lock the same store, so they share its locked state. Any
 * level other than 0 is refused.
 */
#include "platform/d3d9/Texture.h"

#include <new>

namespace platform::d3d9
{

Texture::Texture(const SurfaceDesc& desc, std::shared_ptr<PixelStore> store)
    : m_desc(desc), m_store(std::move(store))
{
    m_desc.type = ResourceType::Texture;
}

bool Texture::lockable() const
{
    return m_desc.pool != Pool::Default || (m_desc.usage & usage::Dynamic) != 0;
}

Result Texture::getLevelDesc(uint32_t level, SurfaceDesc& desc) const
{
    if (level != 0)
    {
        return Result::InvalidCall;
    }
    desc = m_desc;
    desc.type = ResourceType::Surface;
    return Result::Ok;
}

Result Texture::getSurfaceLevel(uint32_t level, std::shared_ptr<Surface>& surface)
{
    surface.reset();
    if (level != 0)
    {
        return Result::InvalidCall;
    }
    // Empty when no surface was made yet or the last holder let it go; a new one is then built
    // over the same store.
    surface = m_level0.lock();
    if (!surface)
    {
        SurfaceDesc desc = m_desc;
        desc.type = ResourceType::Surface;
        try
        {
            // The surface owns the texture while the texture keeps only a weak pointer back, so no
            // ownership cycle forms. shared_from_this() needs the texture itself to be held by a
            // shared_ptr.
            surface = std::make_shared<Surface>(desc, m_store, lockable(), shared_from_this());
        }
        catch (const std::bad_alloc&)
        {
            return Result::OutOfMemory;
        }
        m_level0 = surface;
    }
    return Result::Ok;
}

Result Texture::lockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags)
{
    if (level != 0)
    {
        locked = LockedRect();
        return Result::InvalidCall;
    }
    return lockStore(*m_store, lockable(), locked, rect, flags);
}

Result Texture::unlockRect(uint32_t level)
{
    if (level != 0)
    {
        return Result::InvalidCall;
    }
    return unlockStore(*m_store);
}

Result Texture::addDirtyRect(const Rect* rect)
{
    if (rect && !rectInside(*rect, m_desc.width, m_desc.height))
    {
        return Result::InvalidCall;
    }
    return Result::Ok;
}

} // namespace platform::d3d9
