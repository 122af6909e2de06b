/*
 * Keeps the pixel or depth memory behind surfaces and textures and hands out direct access to it.
 * A lock first flushes the draws recorded against the store, then checks the request, fills memory
 * that is still unwritten and returns a pointer into the pixels. The locked flag lives in the
 * shared store, so a lock taken through one holder blocks the others until it is unlocked.
 */
#include "platform/d3d9/Surface.h"

#include "platform/d3d9/DrawQueue.h"

namespace platform::d3d9
{

bool isColourFormat(Format format)
{
    return format == Format::A8R8G8B8 || format == Format::X8R8G8B8;
}

bool isDepthFormat(Format format)
{
    return format == Format::D16 || format == Format::D24S8 || format == Format::D24X8 ||
           format == Format::D32;
}

PixelStore::PixelStore(uint32_t w, uint32_t h, Format f, Contents contents) : width(w), height(h), format(f)
{
    // A depth format asked for as Unwritten falls through and is filled at once.
    if (contents == Contents::Unwritten && isColourFormat(format))
    {
        pixels.resize(size_t(width) * height);
        unwritten = true;
        return;
    }
    clearToNew();
}

PixelStore::PixelStore(uint32_t w, uint32_t h, Format f, PixelVector&& given)
    : width(w), height(h), format(f), pixels(std::move(given))
{
}

void PixelStore::clearToNew()
{
    unwritten = false;
    const size_t count = size_t(width) * height;
    if (isDepthFormat(format))
    {
        depth.assign(count, 1.0f);
    }
    else
    {
        // Opaque formats hold opaque black so that reading them back never shows stray alpha.
        pixels.assign(count, format == Format::X8R8G8B8 ? 0xFF000000u : 0u);
    }
    locked = false;
    pendingDraws.reset();
}

bool rectInside(const Rect& rect, uint32_t width, uint32_t height)
{
    // The sign tests come first, so the casts to unsigned below can't turn a negative edge into a
    // huge one. Right and bottom are exclusive: on a width of 4, 0 to 4 fits and 4 to 4 is refused
    // as empty.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           uint32_t(rect.right) <= width && uint32_t(rect.bottom) <= height;
}

void flushPendingDraws(PixelStore& store)
{
    if (const std::shared_ptr<DrawQueue> queue = store.pendingDraws.lock())
    {
        queue->flush();
    }
    store.pendingDraws.reset();
}

Result lockStore(PixelStore& store, bool lockable, LockedRect& locked, const Rect* rect, uint32_t flags)
{
    locked = LockedRect();
    flushPendingDraws(store);
    // Depth stores fill only `depth`, so their empty `pixels` makes every lock fail here.
    if (!lockable || store.locked || store.pixels.empty())
    {
        return Result::InvalidCall;
    }
    Rect whole{0, 0, int32_t(store.width), int32_t(store.height)};
    const Rect& area = rect ? *rect : whole;
    if (!rectInside(area, store.width, store.height))
    {
        return Result::InvalidCall;
    }
    const bool wholeArea = area.left == 0 && area.top == 0 && uint32_t(area.right) == store.width &&
                           uint32_t(area.bottom) == store.height;
    // This must precede settle(), which would otherwise fill the pixels. A partial Discard lock
    // still gets the fill, since the caller writes only its own rectangle.
    if (wholeArea && (flags & lock::Discard) != 0)
    {
        store.unwritten = false;
    }
    store.settle();
    store.locked = true;
    // The pitch is in bytes but the offset counts pixels: at width 256, a rectangle from left 8,
    // top 2 gives pitch 1024 and starts 520 pixels in.
    locked.pitch = int32_t(store.width * 4);
    locked.bits = store.pixels.data() + size_t(area.top) * store.width + size_t(area.left);
    return Result::Ok;
}

Result unlockStore(PixelStore& store)
{
    if (!store.locked)
    {
        return Result::InvalidCall;
    }
    store.locked = false;
    return Result::Ok;
}

Surface::Surface(const SurfaceDesc& desc, std::shared_ptr<PixelStore> store, bool lockable,
                 std::shared_ptr<const void> owner)
    : m_desc(desc), m_store(std::move(store)), m_lockable(lockable), m_owner(std::move(owner))
{
}

Result Surface::getDesc(SurfaceDesc& desc) const
{
    desc = m_desc;
    return Result::Ok;
}

Result Surface::lockRect(LockedRect& locked, const Rect* rect, uint32_t flags)
{
    return lockStore(*m_store, m_lockable, locked, rect, flags);
}

Result Surface::unlockRect()
{
    return unlockStore(*m_store);
}

} // namespace platform::d3d9
