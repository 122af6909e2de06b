#pragma once
// Surfaces: two-dimensional pixel arrays (32-bit ARGB or XRGB) or depth buffers.
#include "platform/d3d9/D3d9Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::d3d9
{

class DrawQueue;

// The memory behind a surface, shared by a texture and its level surface. Colour formats keep
// one uint32_t per pixel, rows `width` apart; depth formats keep one float per pixel.
struct PixelStore
{
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::Unknown;
    std::vector<uint32_t> pixels;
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

    PixelStore(uint32_t w, uint32_t h, Format f);
    // Back to what a new store of this size and format holds, keeping the memory.
    void clearToNew();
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

    // For the device: the pixels and the description without copying.
    PixelStore& store() { return *m_store; }
    const PixelStore& store() const { return *m_store; }
    const SurfaceDesc& desc() const { return m_desc; }
    bool isLocked() const { return m_store->locked; }
    std::shared_ptr<PixelStore> sharedStore() const { return m_store; }

private:
    SurfaceDesc m_desc;
    std::shared_ptr<PixelStore> m_store;
    bool m_lockable;
    std::shared_ptr<const void> m_owner;
};

// Rasterises the draws recorded against the store, so its pixels can be read or changed.
void flushPendingDraws(PixelStore& store);

// Locking shared by surfaces and texture levels; locking flushes pending draws first.
Result lockStore(PixelStore& store, bool lockable, LockedRect& locked, const Rect* rect);
Result unlockStore(PixelStore& store);

// Whether the rectangle lies inside a width × height surface and is not empty.
bool rectInside(const Rect& rect, uint32_t width, uint32_t height);

} // namespace platform::d3d9
