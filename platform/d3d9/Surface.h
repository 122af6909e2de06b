#pragma once
// Surfaces: two-dimensional pixel arrays (32-bit ARGB or XRGB) or depth buffers.
#include "platform/d3d9/D3d9Types.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform::d3d9
{

class DrawQueue;

// Leaves the elements a vector grows by unwritten, so that memory about to be overwritten whole is
// not filled first.
template <class T> struct UnfilledAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U> UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// Pixels as a colour store keeps them: one uint32_t per pixel, rows `width` apart. Pictures
// decoded elsewhere in this form can become a texture's pixels without a copy.
using PixelVector = std::vector<uint32_t, UnfilledAllocator<uint32_t>>;

// The memory behind a surface, shared by a texture and its level surface. Colour formats keep
// one uint32_t per pixel, rows `width` apart; depth formats keep one float per pixel.
struct PixelStore
{
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::Unknown;
    PixelVector pixels;
    std::vector<float> depth;
    bool locked = false;
    // Draws recorded but not yet rasterised that read or write these pixels.
    std::weak_ptr<DrawQueue> pendingDraws;

    // Notes that `queue` holds draws touching these pixels.
    void markPending(const std::shared_ptr<DrawQueue>& queue)
    {
        // Owner comparison spares the reference counting when the queue is already noted.
        if (pendingDraws.owner_before(queue) || queue.owner_before(pendingDraws) || pendingDraws.expired())
        {
            pendingDraws = queue;
        }
    }

    // New: filled as a new surface reads. Unwritten (colour formats): the memory is taken but not
    // filled; the first use fills it, unless it is a lock of the whole store with Discard, whose
    // caller writes every pixel (a texture made to take a picture would otherwise be written twice).
    enum class Contents
    {
        New,
        Unwritten,
    };
    // Set while an Unwritten store has not been filled or locked whole with Discard.
    bool unwritten = false;

    PixelStore(uint32_t w, uint32_t h, Format f, Contents contents = Contents::New);
    // A colour store that keeps `given`, which holds w * h pixels.
    PixelStore(uint32_t w, uint32_t h, Format f, PixelVector&& given);
    // Back to what a new store of this size and format holds, keeping the memory.
    void clearToNew();
    // Filled as new when it is still unwritten; every use of the pixels but a discarding lock
    // comes here first.
    void settle()
    {
        if (unwritten)
        {
            clearToNew();
        }
    }
    // X8R8G8B8 keeps no alpha: it reads as opaque and is written as opaque.
    bool opaque() const { return format == Format::X8R8G8B8; }
    uint64_t byteSize() const { return uint64_t(width) * height * 4; }
};

bool isColourFormat(Format format);
bool isDepthFormat(Format format);

class Surface
{
public:
    // Made by the device and by textures. `owner` keeps a containing texture alive.
    Surface(const SurfaceDesc& desc, std::shared_ptr<PixelStore> store, bool lockable,
            std::shared_ptr<const void> owner = nullptr);

    Result getDesc(SurfaceDesc& desc) const;
    // Locks the rectangle (the whole surface when null). Fails on surfaces the device keeps to
    // itself (render targets, default-pool surfaces) and while already locked.
    Result lockRect(LockedRect& locked, const Rect* rect, uint32_t flags);
    Result unlockRect();

    // For the device: the pixels and the description without copying; the pixels are settled.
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
    PixelStore& settled() const
    {
        m_store->settle();
        return *m_store;
    }

    SurfaceDesc m_desc;
    std::shared_ptr<PixelStore> m_store;
    bool m_lockable;
    std::shared_ptr<const void> m_owner;
};

// Rasterises the draws recorded against the store, so its pixels can be read or changed.
void flushPendingDraws(PixelStore& store);

// Locking shared by surfaces and texture levels; locking flushes pending draws first. A lock of a
// whole unwritten store with lock::Discard leaves its pixels unfilled for the caller to write.
Result lockStore(PixelStore& store, bool lockable, LockedRect& locked, const Rect* rect, uint32_t flags = 0);
Result unlockStore(PixelStore& store);

// Whether the rectangle lies inside a width × height surface and is not empty.
bool rectInside(const Rect& rect, uint32_t width, uint32_t height);

} // namespace platform::d3d9
