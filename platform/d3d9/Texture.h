#pragma once
// Textures of one level in 32-bit ARGB or XRGB.
#include "platform/d3d9/Surface.h"

#include <memory>

namespace platform::d3d9
{

class Texture : public std::enable_shared_from_this<Texture>
{
public:
    // Made by the device; `desc` describes level 0.
    Texture(const SurfaceDesc& desc, std::shared_ptr<PixelStore> store);

    // Textures have exactly one level: a request for a full chain gets one level as well.
    uint32_t getLevelCount() const { return 1; }
    Result getLevelDesc(uint32_t level, SurfaceDesc& desc) const;
    // The level's surface; the same object while anyone holds it. It keeps the texture alive.
    Result getSurfaceLevel(uint32_t level, std::shared_ptr<Surface>& surface);
    // Render-target and other default-pool textures cannot be locked unless dynamic. A lockable
    // texture starts unwritten (see PixelStore): a whole-level lock with lock::Discard is trusted
    // to write every pixel.
    Result lockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags);
    Result unlockRect(uint32_t level);
    // Updates always copy the whole texture, so dirty regions only need to be accepted.
    Result addDirtyRect(const Rect* rect);

    // The pixels settled (see PixelStore::settle).
    PixelStore& store() { return settled(); }
    const PixelStore& store() const { return settled(); }
    const SurfaceDesc& desc() const { return m_desc; }
    bool isLocked() const { return m_store->locked; }
    std::shared_ptr<PixelStore> sharedStore() const
    {
        settled();
        return m_store;
    }

private:
    bool lockable() const;
    PixelStore& settled() const
    {
        m_store->settle();
        return *m_store;
    }

    SurfaceDesc m_desc;
    std::shared_ptr<PixelStore> m_store;
    std::weak_ptr<Surface> m_level0;
};

} // namespace platform::d3d9
