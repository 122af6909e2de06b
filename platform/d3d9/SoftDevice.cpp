/*
 * A Direct3D 9 device kept in system memory, with SDL supplying the window and the cursor. Unless
 * reference mode is set, work goes through a queue, so the methods that copy or fill pixels flush
 * pending draws first. present() copies the back buffer into an opaque front buffer, which is
 * shown in the window if there is one. The cooperation state goes from Ok to Lost to NotReset, and
 * a successful reset() brings it back to Ok. Buffers, textures and plain surfaces are created
 * through createCounted(), which records those in the default pool; the memory estimate and the
 * check in reset() for objects still held rest on that record.
 */
#include "platform/d3d9/SoftDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace platform::d3d9
{

namespace
{

// Bounds back buffers and plain surfaces; textures are bounded by the adapter's caps instead.
constexpr uint32_t MaxSurfaceSide = 8192;
// 268,435,456 bytes, for one vertex or index buffer.
constexpr uint32_t MaxBufferBytes = 256u << 20;
constexpr uint32_t MaxBackBuffers = 3;

bool isPowerOfTwo(uint32_t v)
{
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, while 12 & 11 leaves 8. Zero would pass
    // that test, so it is excluded first.
    return v != 0 && (v & (v - 1)) == 0;
}

bool videoReady()
{
    // Presenting and cursor calls ask this first, so the device also works with SDL's video never
    // started or already shut down.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Copies area so that its top left corner lands on (x, y). Nothing is bounds-checked here: the
// caller must have made sure that both rectangles lie inside their stores. Rows are packed, so the
// width of a store is also its pitch.
void copyRect(const PixelStore& from, const Rect& area, PixelStore& to, int32_t x, int32_t y)
{
    const size_t width = size_t(area.right - area.left);
    // right and bottom are exclusive, here and in the row loop.
    const uint32_t alphaOr = to.opaque() ? 0xFF000000u : 0u;
    for (int32_t row = area.top; row < area.bottom; ++row)
    {
        const uint32_t* src = from.pixels.data() + size_t(row) * from.width + size_t(area.left);
        uint32_t* dst = to.pixels.data() + size_t(y + row - area.top) * to.width + size_t(x);
        if (alphaOr == 0)
        {
            std::memcpy(dst, src, width * 4);
        }
        else
        {
            // A store without alpha keeps its top byte at 255, so the bits are set during the
            // copy.
            for (size_t i = 0; i < width; ++i)
            {
                dst[i] = src[i] | alphaOr;
            }
        }
    }
}

} // namespace

// ---- creation --------------------------------------------------------------------------------

Result SoftDevice::validate(const AdapterDesc& adapter, DeviceType type, void* focusWindow,
                            uint32_t behaviourFlags, PresentParameters& parameters)
{
    // Checks the request and fills in what was left open. The parameters are changed in place and
    // may be partly filled when a later check fails, which is why reset() passes a copy.
    if (type != DeviceType::Hal || !adapter.hardwareDevice || adapter.deviceCreationFails)
    {
        return Result::NotAvailable;
    }
    const uint32_t processing =
        behaviourFlags &
        (create::SoftwareVertexProcessing | create::HardwareVertexProcessing | create::MixedVertexProcessing);
    // Exactly one processing mode must be given: with none or with two set, the masked value
    // equals none of the three.
    if (processing != create::SoftwareVertexProcessing && processing != create::HardwareVertexProcessing &&
        processing != create::MixedVertexProcessing)
    {
        return Result::InvalidCall;
    }
    // Hardware and mixed processing both need an adapter that can transform and light.
    if (processing != create::SoftwareVertexProcessing &&
        (adapter.caps.devCaps & devCaps::HwTransformAndLight) == 0)
    {
        return Result::InvalidCall;
    }
    if (parameters.multiSampleType != 0)
    {
        return Result::NotAvailable;
    }
    if (parameters.backBufferCount > MaxBackBuffers)
    {
        return Result::InvalidCall;
    }
    if (parameters.enableAutoDepthStencil && !isDepthFormat(parameters.autoDepthStencilFormat))
    {
        return Result::InvalidCall;
    }
    const uint32_t interval = parameters.presentationInterval;
    if (interval != presentInterval::Default && interval != presentInterval::One &&
        interval != presentInterval::Immediate)
    {
        return Result::InvalidCall;
    }
    // The device window takes precedence over the focus window, as in window().
    void* window = parameters.deviceWindow ? parameters.deviceWindow : focusWindow;
    if (parameters.windowed)
    {
        // Only a side given as zero is filled in. With a width of 640 and a height of 0, the width
        // stays and the height comes from the window.
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)
        {
            // Without a window the device stands on the desktop: the display's size.
            int w = int(adapter.current.width), h = int(adapter.current.height);
            if (window)
            {
                SDL_GetWindowSize(static_cast<SDL_Window*>(window), &w, &h);
            }
            else if (!adapter.currentModeReadable || w <= 0 || h <= 0)
            {
                return Result::InvalidCall;
            }
            if (parameters.backBufferWidth == 0)
            {
                // A window can report a size of zero; at least one pixel is kept so that the swap
                // chain is never empty.
                parameters.backBufferWidth = uint32_t(std::max(w, 1));
            }
            if (parameters.backBufferHeight == 0)
            {
                parameters.backBufferHeight = uint32_t(std::max(h, 1));
            }
        }
        if (parameters.backBufferFormat == Format::Unknown)
        {
            parameters.backBufferFormat = adapter.current.format;
        }
        if (!isColourFormat(parameters.backBufferFormat))
        {
            return Result::InvalidCall;
        }
    }
    else
    {
        // Full screen needs a window and one of the adapter's modes.
        const bool listed = std::any_of(adapter.modes.begin(), adapter.modes.end(),
                                        [&](const DisplayMode& m)
                                        {
                                            return m.width == parameters.backBufferWidth &&
                                                   m.height == parameters.backBufferHeight &&
                                                   m.format == parameters.backBufferFormat;
                                        });
        // A full-screen size and format must match a listed mode exactly; nothing is filled in
        // from the window here.
        if (!window || !listed)
        {
            return Result::InvalidCall;
        }
    }
    // Checked after the defaults are in, so a size taken from the window or the desktop is bounded
    // too.
    if (parameters.backBufferWidth > MaxSurfaceSide || parameters.backBufferHeight > MaxSurfaceSide)
    {
        return Result::InvalidCall;
    }
    // Zero back buffers means one. The caller sees the filled-in value.
    if (parameters.backBufferCount == 0)
    {
        parameters.backBufferCount = 1;
    }
    return Result::Ok;
}

SoftDevice::SoftDevice(const AdapterDesc& adapter, uint32_t adapterIndex, void* focusWindow,
                       const PresentParameters& parameters)
    : m_adapter(adapter), m_adapterIndex(adapterIndex), m_focusWindow(focusWindow), m_parameters(parameters)
{
    m_adapter.caps.adapterOrdinal = adapterIndex;
    // In reference mode no queue is made; present() tests m_queue for this and then copies on the
    // calling thread.
    if (adapter.raster.reference)
    {
        m_rasteriser.setMode(true, false);
    }
    else
    {
        m_queue = std::make_shared<DrawQueue>(adapter.raster);
    }
    makeSwapChain();
    resetStates();
}

SoftDevice::~SoftDevice()
{
    // Whoever still holds a target sees every draw made into it.
    flushDraws();
    // The cursor is left alone once SDL's video is gone.
    if (m_sdlCursor && videoReady())
    {
        // If the device's cursor is the active one, the default goes back before it is freed.
        if (SDL_GetCursor() == m_sdlCursor)
        {
            SDL_SetCursor(SDL_GetDefaultCursor());
        }
        SDL_FreeCursor(m_sdlCursor);
    }
}

namespace
{

// The pixels for a new swap-chain surface. A reset with an unchanged size and format takes the
// old surface's store, cleared, when nothing else holds it: allocating and zero-filling megabytes
// again on every full-screen switch or restore costs more than the whole rest of a reset.
std::shared_ptr<PixelStore> swapChainStore(const std::shared_ptr<Surface>& old, uint32_t width,
                                           uint32_t height, Format format)
{
    std::shared_ptr<PixelStore> store = old ? old->sharedStore() : nullptr;
    // Held by the old surface and here, nowhere else.
    if (store && store.use_count() == 2 && store->width == width && store->height == height &&
        store->format == format)
    {
        store->clearToNew();
        return store;
    }
    return std::make_shared<PixelStore>(width, height, format);
}

} // namespace

// Builds the back buffer, the optional depth surface and the front buffer from m_parameters, which
// must already be validated. It may throw std::bad_alloc, which reset() catches. It also refills
// the front buffer, so no queued copy may still be writing there; reset() flushes first.
void SoftDevice::makeSwapChain()
{
    SurfaceDesc desc;
    desc.format = m_parameters.backBufferFormat;
    desc.usage = usage::RenderTarget;
    desc.pool = Pool::Default;
    desc.width = m_parameters.backBufferWidth;
    desc.height = m_parameters.backBufferHeight;
    const bool lockable = (m_parameters.flags & presentFlag::LockableBackBuffer) != 0;
    // The old surface is still alive while swapChainStore() looks at it, and is replaced only once
    // the new one exists.
    m_backBuffer = std::make_shared<Surface>(
        desc, swapChainStore(m_backBuffer, desc.width, desc.height, desc.format), lockable);
    if (m_parameters.enableAutoDepthStencil)
    {
        SurfaceDesc depth = desc;
        depth.format = m_parameters.autoDepthStencilFormat;
        depth.usage = usage::DepthStencil;
        m_depthStencil = std::make_shared<Surface>(
            depth, swapChainStore(m_depthStencil, depth.width, depth.height, depth.format), false);
    }
    else
    {
        m_depthStencil.reset();
    }
    m_frontWidth = desc.width;
    m_frontHeight = desc.height;
    // Opaque black until the first present.
    m_frontBuffer.assign(size_t(desc.width) * desc.height, 0xFF000000u);
}

void* SoftDevice::window() const
{
    return m_parameters.deviceWindow ? m_parameters.deviceWindow : m_focusWindow;
}

// ---- loss and reset --------------------------------------------------------------------------

void SoftDevice::updateLossFromWindow()
{
    // A full-screen device loses its surfaces while its window is minimised.
    if (m_parameters.windowed || !window() || !videoReady())
    {
        return;
    }
    // Being minimised takes the device from Ok to Lost. Restoring the window takes it only to
    // NotReset: the application still has to call reset().
    const bool minimised =
        (SDL_GetWindowFlags(static_cast<SDL_Window*>(window())) & SDL_WINDOW_MINIMIZED) != 0;
    if (minimised && m_cooperation == Cooperation::Ok)
    {
        m_cooperation = Cooperation::Lost;
        // Marks the loss as the window's doing. Without the mark, a loss from simulateLoss() would
        // end at the next check, simply because the window is not minimised.
        m_lostByWindow = true;
    }
    else if (!minimised && m_lostByWindow && m_cooperation == Cooperation::Lost)
    {
        m_cooperation = Cooperation::NotReset;
        m_lostByWindow = false;
    }
}

Result SoftDevice::testCooperativeLevel()
{
    // The window is looked at first, so an application that only polls this method still sees the
    // step from lost to ready for a reset.
    updateLossFromWindow();
    switch (m_cooperation)
    {
    case Cooperation::Lost:
        return Result::DeviceLost;
    case Cooperation::NotReset:
        return Result::DeviceNotReset;
    default:
        return Result::Ok;
    }
}

void SoftDevice::simulateLoss()
{
    flushDraws();
    m_cooperation = Cooperation::Lost;
    // The window must not lift this loss; it lasts until simulateRestore().
    m_lostByWindow = false;
}

void SoftDevice::simulateRestore()
{
    // Has no effect unless the device is lost, and leaves it waiting for reset(), not usable at
    // once.
    if (m_cooperation == Cooperation::Lost)
    {
        m_cooperation = Cooperation::NotReset;
    }
}

Result SoftDevice::reset(PresentParameters& parameters)
{
    // Queued draws must finish before the old stores can be cleared and used again.
    flushDraws();
    updateLossFromWindow();
    // While the device is still lost the call ends here, with the bindings untouched.
    if (m_cooperation == Cooperation::Lost)
    {
        return Result::DeviceLost;
    }
    // The device lets go of everything it is bound to; whatever is still held elsewhere in the
    // default pool would not survive, so the reset is refused.
    m_renderTarget.reset();
    for (auto& texture : m_textures)
    {
        texture.reset();
    }
    m_stream.reset();
    m_indices.reset();
    m_cursorImage.reset();
    // The device's own pointer accounts for one use of the back buffer and of the depth surface,
    // so a count above 1 means somebody else holds it. The render target had to be let go first,
    // since it may be the back buffer itself.
    const bool held = std::any_of(m_defaultPool.begin(), m_defaultPool.end(),
                                  [](const Tracked& t) { return !t.object.expired(); }) ||
                      m_backBuffer.use_count() > 1 || (m_depthStencil && m_depthStencil.use_count() > 1);
    // Validated as a copy, so that a refused reset leaves the caller's parameters as they were.
    PresentParameters checked = parameters;
    const Result valid =
        validate(m_adapter, DeviceType::Hal, m_focusWindow, create::SoftwareVertexProcessing, checked);
    if (held || valid != Result::Ok)
    {
        // A refused reset leaves even a working device in the NotReset state, so present() fails
        // until a reset succeeds. The back buffer is bound again as the render target, but
        // textures, stream and indices stay unbound.
        m_cooperation = Cooperation::NotReset;
        m_renderTarget = m_backBuffer;
        return Result::InvalidCall;
    }
    // makeSwapChain() reads m_parameters, so the new ones go in before it runs and the old ones
    // are kept in case memory runs out.
    const PresentParameters previous = m_parameters;
    m_parameters = checked;
    try
    {
        makeSwapChain();
    }
    catch (const std::bad_alloc&)
    {
        m_parameters = previous;
        m_cooperation = Cooperation::NotReset;
        m_renderTarget = m_backBuffer;
        return Result::OutOfMemory;
    }
    // Only a successful reset hands the filled-in sizes, format and count back to the caller.
    parameters = checked;
    resetStates();
    m_inScene = false;
    m_cooperation = Cooperation::Ok;
    m_lostByWindow = false;
    ++m_stats.resets;
    return Result::Ok;
}

// ---- presenting ------------------------------------------------------------------------------

namespace
{

// The pixels made opaque. The bounds are plain values, so that the loop runs in vectors.
void copyOpaque(const uint32_t* from, uint32_t* to, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        to[i] = from[i] | 0xFF000000u;
    }
}

} // namespace

Result SoftDevice::present()
{
    updateLossFromWindow();
    // Lost and NotReset are both reported as a lost device; testCooperativeLevel() tells them
    // apart.
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::DeviceLost;
    }
    // A frame cannot be presented while a scene is still open.
    if (m_inScene)
    {
        return Result::InvalidCall;
    }
    const PixelStore& back = m_backBuffer->store();
    // Taken when there is a queue and no window to show the frame in. With a window the copy must
    // be complete before SDL reads it, so that route stays on the calling thread.
    if (m_queue && !(window() && videoReady()))
    {
        // Presenting into memory: the frame is drawn and copied tile by tile on the workers while
        // the caller goes on with the next one. Whatever reads the front buffer waits for it.
        m_queue->wait();
        // Locking the back buffer waits for the copy as well.
        m_backBuffer->store().markPending(m_queue);
        m_frontWidth = back.width;
        m_frontHeight = back.height;
        // Resizing may move the buffer. The wait above has ended any earlier copy that was still
        // writing to it.
        m_frontBuffer.resize(back.pixels.size());
        const uint32_t* from = back.pixels.data();
        uint32_t* to = m_frontBuffer.data();
        const int width = int(back.width), height = int(back.height);
        // The job can outlive this call, so it captures plain pointers and sizes by value. Both
        // buffers must keep their place until the queue has been waited for.
        m_queue->submit(height,
                        [from, to, width, height](int top, int bottom)
                        {
                            // A band may reach past the last row: rows 576 to 608 of a 600-row
                            // image are cut to 600, and 24 rows are copied. A band entirely below
                            // the image copies nothing.
                            const int end = std::min(bottom, height);
                            if (top < end)
                            {
                                copyOpaque(from + size_t(top) * size_t(width),
                                           to + size_t(top) * size_t(width),
                                           size_t(end - top) * size_t(width));
                            }
                        });
        ++m_stats.presents;
        return Result::Ok;
    }
    // The direct route: all draws must have landed before the pixels are read.
    flushDraws();
    m_frontWidth = back.width;
    m_frontHeight = back.height;
    m_frontBuffer.resize(back.pixels.size());
    for (size_t i = 0; i < back.pixels.size(); ++i)
    {
        m_frontBuffer[i] = back.pixels[i] | 0xFF000000u;
    }
    presentToWindow();
    ++m_stats.presents;
    return Result::Ok;
}

void SoftDevice::presentToWindow()
{
    SDL_Window* target = static_cast<SDL_Window*>(window());
    // Having no window is not an error: the front buffer is up to date and present() still
    // succeeds. The same holds when SDL cannot supply a surface below.
    if (!target || !videoReady())
    {
        return;
    }
    // Asked for at each present, since SDL makes the window surface invalid when the window is
    // resized.
    SDL_Surface* screen = SDL_GetWindowSurface(target);
    if (!screen)
    {
        return;
    }
    // Wraps the front buffer without copying it, so freeing the frame leaves the pixels in place.
    // The pitch is 4 bytes per pixel.
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormatFrom(m_frontBuffer.data(), int(m_frontWidth), int(m_frontHeight), 32,
                                           int(m_frontWidth * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!frame)
    {
        return;
    }
    // SDL blends surfaces with alpha by default; a plain copy is wanted here.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (frame->w == screen->w && frame->h == screen->h)
    {
        SDL_BlitSurface(frame, nullptr, screen, nullptr);
    }
    else
    {
        // The window may differ in size from the back buffer; the image is then stretched to fill
        // it.
        SDL_BlitScaled(frame, nullptr, screen, nullptr);
    }
    SDL_FreeSurface(frame);
    SDL_UpdateWindowSurface(target);
}

Result SoftDevice::getBackBuffer(uint32_t swapChain, uint32_t index, std::shared_ptr<Surface>& surface)
{
    // Cleared first, so a refused call leaves the caller with a null pointer.
    surface.reset();
    if (swapChain != 0 || index >= m_parameters.backBufferCount)
    {
        return Result::InvalidCall;
    }
    // Every back buffer of the chain is the one surface: presenting copies instead of flipping.
    surface = m_backBuffer;
    return Result::Ok;
}

Result SoftDevice::getFrontBufferData(uint32_t swapChain, Surface& destination)
{
    PixelStore& to = destination.store();
    // The pixels are copied one to one, so the destination must have exactly the size of the front
    // buffer. That size is set by present() on the calling thread, so it is current even if the
    // copy itself is still running.
    if (swapChain != 0 || destination.desc().pool != Pool::SystemMem || to.width != m_frontWidth ||
        to.height != m_frontHeight || !isColourFormat(to.format) || to.locked)
    {
        return Result::InvalidCall;
    }
    // The workers may still be filling the front buffer from the last present().
    flushDraws();
    std::copy(m_frontBuffer.begin(), m_frontBuffer.end(), to.pixels.begin());
    return Result::Ok;
}

Result SoftDevice::getDeviceCaps(Caps& caps)
{
    caps = m_adapter.caps;
    return Result::Ok;
}

uint32_t SoftDevice::getAvailableTextureMem()
{
    // The swap chain is not recorded in the pool, so its surfaces do not count as used.
    const uint64_t used = defaultPoolBytes();
    // The subtraction is unsigned; comparing first gives 0 instead of a huge number when more is
    // in use than the adapter claims to have.
    const uint64_t left = m_adapter.videoMemory > used ? m_adapter.videoMemory - used : 0;
    // Held to the largest 32-bit value, so an adapter with more memory does not wrap round to a
    // small figure.
    return uint32_t(std::min<uint64_t>(left, std::numeric_limits<uint32_t>::max()));
}

Result SoftDevice::evictManagedResources()
{
    // Managed resources live in memory already; there is nothing to evict.
    return Result::Ok;
}

// ---- cursor ----------------------------------------------------------------------------------

Result SoftDevice::setCursorProperties(uint32_t hotX, uint32_t hotY, const std::shared_ptr<Surface>& image)
{
    // The hot spot must be a pixel of the image: for a width of 32, hotX may be 0 to 31.
    if (!image || image->desc().format != Format::A8R8G8B8 || hotX >= image->desc().width ||
        hotY >= image->desc().height)
    {
        return Result::InvalidCall;
    }
    // The image is kept because applyCursor() builds the SDL cursor from it afresh at each call,
    // including those from showCursor().
    m_cursorImage = image;
    m_cursorHotX = hotX;
    m_cursorHotY = hotY;
    applyCursor();
    return Result::Ok;
}

bool SoftDevice::showCursor(bool show)
{
    // The caller gets the previous visibility, as with Direct3D's ShowCursor.
    const bool was = m_cursorShown;
    m_cursorShown = show;
    applyCursor();
    return was;
}

void SoftDevice::applyCursor()
{
    if (!window() || !videoReady())
    {
        return;
    }
    if (m_cursorImage)
    {
        PixelStore& store = m_cursorImage->store();
        // The surface only borrows the store's pixels. The SDL cursor keeps its own copy, so the
        // surface can be freed straight after.
        SDL_Surface* image =
            SDL_CreateRGBSurfaceWithFormatFrom(store.pixels.data(), int(store.width), int(store.height), 32,
                                               int(store.width * 4), SDL_PIXELFORMAT_ARGB8888);
        SDL_Cursor* cursor =
            image ? SDL_CreateColorCursor(image, int(m_cursorHotX), int(m_cursorHotY)) : nullptr;
        if (image)
        {
            SDL_FreeSurface(image);
        }
        // If SDL could not make the cursor, the previous one stays in use.
        if (cursor)
        {
            // The new cursor is made active before the old one is freed, so the one on screen is
            // not pulled away.
            SDL_SetCursor(cursor);
            if (m_sdlCursor)
            {
                SDL_FreeCursor(m_sdlCursor);
            }
            m_sdlCursor = cursor;
        }
    }
    SDL_ShowCursor(m_cursorShown ? SDL_ENABLE : SDL_DISABLE);
}

// ---- resources -------------------------------------------------------------------------------

void SoftDevice::track(const std::shared_ptr<const void>& object, uint64_t bytes)
{
    // Entries whose object is gone are dropped at each addition, which keeps the list from growing
    // with every resource ever made. The entries do not keep their objects alive.
    m_defaultPool.erase(std::remove_if(m_defaultPool.begin(), m_defaultPool.end(),
                                       [](const Tracked& t) { return t.object.expired(); }),
                        m_defaultPool.end());
    m_defaultPool.push_back(Tracked{object, bytes});
}

uint64_t SoftDevice::defaultPoolBytes()
{
    uint64_t total = 0;
    for (const Tracked& t : m_defaultPool)
    {
        // Objects may have gone since the last track(), so their entries are still in the list and
        // must be skipped.
        if (!t.object.expired())
        {
            total += t.bytes;
        }
    }
    return total;
}

// The common path for creating resources: the memory budget is checked, then make() allocates, and
// the object is recorded only after that has succeeded. Only the default pool is budgeted and
// recorded. When creation fails, out is left as it was, which is why the callers clear it first.
template <class Resource, class Make>
Result SoftDevice::createCounted(Pool pool, uint64_t bytes, std::shared_ptr<Resource>& out, Make make)
{
    if (pool == Pool::Default && bytes > getAvailableTextureMem())
    {
        return Result::OutOfVideoMemory;
    }
    // Running out of memory becomes a result code; other exceptions pass through to the caller.
    try
    {
        out = make();
    }
    catch (const std::bad_alloc&)
    {
        return Result::OutOfMemory;
    }
    if (pool == Pool::Default)
    {
        track(out, bytes);
    }
    return Result::Ok;
}

Result SoftDevice::checkTexture(uint32_t width, uint32_t height, uint32_t use, Format format, Pool pool)
{
    const Caps& caps = m_adapter.caps;
    if (width == 0 || height == 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight ||
        !isColourFormat(format))
    {
        return Result::InvalidCall;
    }
    // Applies only if the caps say so: with Pow2 set, 256 × 64 passes and 256 × 100 does not; with
    // SquareOnly set, 256 × 64 fails too.
    if (((caps.textureCaps & textureCaps::Pow2) && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) ||
        ((caps.textureCaps & textureCaps::SquareOnly) && width != height))
    {
        return Result::InvalidCall;
    }
    // Render targets must live in the default pool, and dynamic textures cannot be managed.
    if (((use & usage::RenderTarget) && pool != Pool::Default) ||
        ((use & usage::Dynamic) && pool == Pool::Managed))
    {
        return Result::InvalidCall;
    }
    // Failures the adapter description asks for, counted per pool. With a count of 2, the next two
    // requests for that pool fail and the third succeeds. This comes last, so a request that is
    // invalid anyway does not use one up. The test against 3 keeps the index inside the array.
    if (uint32_t(pool) < 3 && m_adapter.failedTextureCreations[uint32_t(pool)] > 0)
    {
        --m_adapter.failedTextureCreations[uint32_t(pool)];
        return Result::OutOfVideoMemory;
    }
    return Result::Ok;
}

Result SoftDevice::createTexture(uint32_t width, uint32_t height, uint32_t /*levels*/, uint32_t use,
                                 Format format, Pool pool, std::shared_ptr<Texture>& texture)
{
    texture.reset();
    const Result checked = checkTexture(width, height, use, format, pool);
    if (!succeeded(checked))
    {
        return checked;
    }
    SurfaceDesc desc;
    desc.format = format;
    desc.usage = use;
    desc.pool = pool;
    desc.width = width;
    desc.height = height;
    // What can be locked starts unwritten: it is filled at its first use unless that use writes it
    // whole.
    const bool lockable = pool != Pool::Default || (use & usage::Dynamic) != 0;
    // A default-pool texture that is not dynamic cannot be locked and filled by the application,
    // so it gets its initial contents at once.
    const PixelStore::Contents contents =
        lockable ? PixelStore::Contents::Unwritten : PixelStore::Contents::New;
    // Each pixel takes 4 bytes, so 256 × 256 counts as 262,144. The product is formed in 64 bits
    // so that it cannot wrap.
    return createCounted(pool, uint64_t(width) * height * 4, texture,
                         [&] {
                             return std::make_shared<Texture>(
                                 desc, std::make_shared<PixelStore>(width, height, format, contents));
                         });
}

Result SoftDevice::createTextureFromPixels(uint32_t width, uint32_t height, Format format, Pool pool,
                                           PixelVector& pixels, std::shared_ptr<Texture>& texture)
{
    texture.reset();
    // Only a texture that can be locked: one whose pixels could have been written this way.
    if (pool == Pool::Default || uint64_t(pixels.size()) != uint64_t(width) * height)
    {
        return Result::InvalidCall;
    }
    const Result checked = checkTexture(width, height, 0, format, pool);
    if (!succeeded(checked))
    {
        return checked;
    }
    SurfaceDesc desc;
    desc.format = format;
    desc.pool = pool;
    desc.width = width;
    desc.height = height;
    return createCounted(pool, uint64_t(width) * height * 4, texture,
                         [&]
                         {
                             // The pixels are moved, not copied, and only after all checks: a
                             // request refused above leaves the caller's vector untouched.
                             return std::make_shared<Texture>(
                                 desc,
                                 std::make_shared<PixelStore>(width, height, format, std::move(pixels)));
                         });
}

Result SoftDevice::createVertexBuffer(uint32_t length, uint32_t use, uint32_t fvf, Pool pool,
                                      std::shared_ptr<VertexBuffer>& buffer)
{
    buffer.reset();
    VertexLayout layout;
    // An fvf of 0 means no fixed layout, so only the length and the pool are checked. Otherwise
    // the code must be valid and the buffer must hold at least one vertex. The order matters:
    // layout.size has a meaning only once layoutFromFvf() has filled it in.
    if (length == 0 || length > MaxBufferBytes ||
        (fvf != 0 && !VertexDeclaration::layoutFromFvf(fvf, layout)) || (fvf != 0 && length < layout.size) ||
        ((use & usage::Dynamic) && pool == Pool::Managed))
    {
        return Result::InvalidCall;
    }
    BufferDesc desc;
    desc.type = ResourceType::VertexBuffer;
    desc.usage = use;
    desc.pool = pool;
    desc.size = length;
    desc.fvf = fvf;
    return createCounted(pool, length, buffer, [&] { return std::make_shared<VertexBuffer>(desc); });
}

Result SoftDevice::createIndexBuffer(uint32_t length, uint32_t use, Format format, Pool pool,
                                     std::shared_ptr<IndexBuffer>& buffer)
{
    buffer.reset();
    // Indices are 16 or 32 bits wide; other formats are refused.
    if (length == 0 || length > MaxBufferBytes || (format != Format::Index16 && format != Format::Index32) ||
        ((use & usage::Dynamic) && pool == Pool::Managed))
    {
        return Result::InvalidCall;
    }
    BufferDesc desc;
    desc.format = format;
    desc.type = ResourceType::IndexBuffer;
    desc.usage = use;
    desc.pool = pool;
    desc.size = length;
    return createCounted(pool, length, buffer, [&] { return std::make_shared<IndexBuffer>(desc); });
}

Result SoftDevice::createOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                               std::shared_ptr<Surface>& surface)
{
    surface.reset();
    // Plain surfaces may be in any pool but the managed one.
    if (width == 0 || height == 0 || width > MaxSurfaceSide || height > MaxSurfaceSide ||
        !isColourFormat(format) || pool == Pool::Managed)
    {
        return Result::InvalidCall;
    }
    SurfaceDesc desc;
    desc.format = format;
    desc.pool = pool;
    desc.width = width;
    desc.height = height;
    // Plain surfaces can be locked in every pool.
    return createCounted(pool, uint64_t(width) * height * 4, surface,
                         [&] {
                             return std::make_shared<Surface>(
                                 desc, std::make_shared<PixelStore>(width, height, format), true);
                         });
}

Result SoftDevice::createVertexDeclaration(const VertexElement* elements,
                                           std::shared_ptr<VertexDeclaration>& declaration)
{
    declaration.reset();
    std::vector<VertexElement> copy;
    VertexLayout layout;
    // The elements are parsed into a list of their own, which the declaration then takes over.
    if (!VertexDeclaration::parse(elements, copy, layout))
    {
        return Result::InvalidCall;
    }
    try
    {
        // Declarations do not go through createCounted(): they hold no pixels or vertices and do
        // not count against video memory.
        declaration = std::make_shared<VertexDeclaration>(std::move(copy), layout);
    }
    catch (const std::bad_alloc&)
    {
        return Result::OutOfMemory;
    }
    return Result::Ok;
}

// ---- copies ----------------------------------------------------------------------------------

Result SoftDevice::updateSurface(Surface& source, const Rect* sourceRect, Surface& destination,
                                 const Point* destinationPoint)
{
    // Draws queued earlier must see the old pixels and land before the copy overwrites them.
    flushDraws();
    PixelStore& from = source.store();
    PixelStore& to = destination.store();
    // The copy runs in one direction, from system memory to the default pool, between equal colour
    // formats and with neither side locked.
    if (source.desc().pool != Pool::SystemMem || destination.desc().pool != Pool::Default ||
        !isColourFormat(from.format) || from.format != to.format || from.locked || to.locked)
    {
        return Result::InvalidCall;
    }
    const Rect whole{0, 0, int32_t(from.width), int32_t(from.height)};
    const Rect area = sourceRect ? *sourceRect : whole;
    // Without a point, the area lands at its own position: a source of (16,16) to (48,48) goes to
    // the same place in the destination. With the point (100,40) it covers (100,40) to (132,72).
    const Point at = destinationPoint ? *destinationPoint : Point{area.left, area.top};
    const Rect target{at.x, at.y, at.x + (area.right - area.left), at.y + (area.bottom - area.top)};
    // copyRect() does no checks of its own, so both rectangles are tested here.
    if (!rectInside(area, from.width, from.height) || !rectInside(target, to.width, to.height))
    {
        return Result::InvalidCall;
    }
    copyRect(from, area, to, at.x, at.y);
    return Result::Ok;
}

Result SoftDevice::updateTexture(Texture& source, Texture& destination)
{
    flushDraws();
    // A failure the adapter description can ask for, reported before the arguments are looked at.
    if (m_adapter.updateTextureFails)
    {
        return Result::InvalidCall;
    }
    PixelStore& from = source.store();
    PixelStore& to = destination.store();
    // Format and size must be the same on both sides, so the whole-surface copy below fits without
    // a rectangle test.
    if (source.desc().pool != Pool::SystemMem || destination.desc().pool != Pool::Default ||
        from.format != to.format || from.width != to.width || from.height != to.height || from.locked ||
        to.locked)
    {
        return Result::InvalidCall;
    }
    copyRect(from, Rect{0, 0, int32_t(from.width), int32_t(from.height)}, to, 0, 0);
    return Result::Ok;
}

Result SoftDevice::getRenderTargetData(Surface& renderTarget, Surface& destination)
{
    flushDraws();
    // A lost device is reported ahead of any fault in the arguments.
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::DeviceLost;
    }
    if (m_adapter.renderTargetDataFails)
    {
        return Result::InvalidCall;
    }
    PixelStore& from = renderTarget.store();
    PixelStore& to = destination.store();
    // Reads a render target back into system memory. There is no scaling or conversion, so size
    // and format must match.
    if ((renderTarget.desc().usage & usage::RenderTarget) == 0 ||
        destination.desc().pool != Pool::SystemMem || from.format != to.format || from.width != to.width ||
        from.height != to.height || to.locked)
    {
        return Result::InvalidCall;
    }
    copyRect(from, Rect{0, 0, int32_t(from.width), int32_t(from.height)}, to, 0, 0);
    return Result::Ok;
}

Result SoftDevice::colorFill(Surface& surface, const Rect* rect, uint32_t colour)
{
    flushDraws();
    PixelStore& store = surface.store();
    const Rect whole{0, 0, int32_t(store.width), int32_t(store.height)};
    // Without a rectangle the whole surface is filled.
    const Rect area = rect ? *rect : whole;
    if (surface.desc().pool != Pool::Default || !isColourFormat(store.format) || store.locked ||
        !rectInside(area, store.width, store.height))
    {
        return Result::InvalidCall;
    }
    // The arguments are checked first, so a wrong call fails even on a lost device; a correct one
    // then succeeds without writing anything.
    if (m_cooperation != Cooperation::Ok)
    {
        return Result::Ok;
    }
    // A surface without alpha keeps its top byte at 255 whatever the colour says: 0x00102030 is
    // stored as 0xFF102030.
    const uint32_t value = colour | (store.opaque() ? 0xFF000000u : 0u);
    for (int32_t y = area.top; y < area.bottom; ++y)
    {
        uint32_t* row = store.pixels.data() + size_t(y) * store.width;
        std::fill(row + area.left, row + area.right, value);
    }
    return Result::Ok;
}

} // namespace platform::d3d9
