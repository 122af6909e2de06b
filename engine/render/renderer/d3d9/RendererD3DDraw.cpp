// The Direct3D back end's frames: scenes, batches, presenting, textures and read-back.
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"

#include <algorithm>

#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/render/graphics/BatchEntry.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/renderer/RenderWindow.h"
#include "engine/render/renderer/d3d9/BufferD3D.h"
#include "engine/render/renderer/d3d9/ImageDataBufferD3D.h"
#include "engine/render/renderer/d3d9/ImageDataD3D.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

// Readies the frame. Only the depth flag goes to clear(), so the target's colour is not erased
// here, and without a depth buffer nothing is cleared. Returns false without a device or when the
// device refuses to open the scene.
bool RendererD3D::beginScene()
{
    if (!m_device)
        return false;
    clear(Color(0.0f, 0.0f, 0.0f, 1.0f), CLEAR_DEPTH);
    return d3d::succeeded(m_device->beginScene());
}

// Finishes the frame: black bars go over the finished drawing, then the scene is closed, and only
// then is the device checked for loss.
bool RendererD3D::endScene()
{
    if (!m_device)
        return false;
    // The first test keeps two null pointers from comparing equal. Bars belong to the back buffer
    // alone, so a frame that ends with an image as its target gets none.
    if (getCurrentRenderTarget() && getCurrentRenderTarget() == getBackBuffer() && isFullScreenShown() &&
        m_backBufferD3D && m_backBufferD3D->getSurface())
    {
        const std::shared_ptr<d3d::Surface>& surface = m_backBufferD3D->getSurface();
        LetterboxBar bars[4];
        // The result says how many of the four entries were filled in; only those are painted.
        const int count =
            computeLetterboxBars(m_letterbox, int(surface->desc().width), int(surface->desc().height), bars);
        for (int i = 0; i < count; ++i)
        {
            const d3d::Rect rect{bars[i].left, bars[i].top, bars[i].right, bars[i].bottom};
            m_device->colorFill(*surface, &rect, d3d::packArgb(255, 0, 0, 0));
        }
    }
    std::shared_ptr<ImageFrame> cursor;
    Point_t<int> hotSpot;
    if (getWindow() && getWindow()->getCustomCursor(cursor, hotSpot))
        m_device->showCursor(true);
    m_device->endScene();
    // False means that the device was found lost during this frame, even if the reset then
    // succeeds, so a caller cannot read it as a failed reset.
    if (checkDeviceLost())
    {
        resetDevice();
        return false;
    }
    return true;
}

// Shows the finished frame. A lost device is only recorded here; the reset is left to a later
// endScene(), whose checkDeviceLost() sees the flag. The message goes out only after a successful
// present, so its receivers can count on a frame having been shown.
void RendererD3D::present()
{
    if (!m_device)
        return;
    const d3d::Result result = m_device->present();
    if (result == d3d::Result::DeviceLost)
    {
        setDeviceLost();
        return;
    }
    if (d3d::succeeded(result) && m_messageSender)
        m_messageSender->send(Message(MessageId::FramePresented));
}

// The flag is sticky: once it is set the device is not asked again, and nothing in this method
// clears it. Without a device the stored flag is returned as it is.
bool RendererD3D::checkDeviceLost()
{
    if (!m_deviceLost && m_device && !d3d::succeeded(m_device->testCooperativeLevel()))
        m_deviceLost = true;
    return m_deviceLost;
}

// Turns a range of vertices or indices into the primitive count that the device expects. Six
// vertices make 4 triangles as a strip or fan, 3 separate lines, or 5 joined lines. Ranges too
// short for one primitive are dropped.
void RendererD3D::drawPrimitive(ePrimitive primitive, const BatchEntry& batch)
{
    // The device reads the renderer's own buffers; a range of any other buffer has no vertices there.
    if (!m_device || batch.vertexBuffer != getVertexBuffer())
        return;
    const uint32_t first = uint32_t(batch.firstVertex);
    const uint32_t count = uint32_t(batch.vertexCount);
    switch (primitive)
    {
    case PRIMITIVE_INDEXED_TRIANGLES:
        // Indices count from the start of the vertex buffer because the base vertex is 0; first
        // and count only tell the device which vertices the indices may touch. The division drops
        // an incomplete triangle: 7 indices draw 2.
        if (batch.indexBuffer == getIndexBuffer() && batch.indexCount >= 3)
            m_device->drawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, first, count,
                                           uint32_t(batch.firstIndex), uint32_t(batch.indexCount / 3));
        break;
    case PRIMITIVE_TRIANGLE_STRIP:
        // The counts are unsigned, so without this test a single vertex would give 1 - 2 =
        // 4294967295 triangles.
        if (count >= 3)
            m_device->drawPrimitive(d3d::PrimitiveType::TriangleStrip, first, count - 2);
        break;
    case PRIMITIVE_TRIANGLE_FAN:
        if (count >= 3)
            m_device->drawPrimitive(d3d::PrimitiveType::TriangleFan, first, count - 2);
        break;
    case PRIMITIVE_LINES:
        if (count >= 2)
            m_device->drawPrimitive(d3d::PrimitiveType::LineList, first, count / 2);
        break;
    case PRIMITIVE_LINE_STRIP:
        // As with strips, the test keeps count - 1 from wrapping round when the range is empty.
        if (count >= 2)
            m_device->drawPrimitive(d3d::PrimitiveType::LineStrip, first, count - 1);
        break;
    default:
        break;
    }
}

// Creates an empty texture in the managed pool, whose contents the runtime keeps in system memory
// and restores after a device reset. The image size may differ from the texture size; null comes
// back when either image side is too large or the device refuses.
std::shared_ptr<ImageData> RendererD3D::makeImageData(const std::string& name, int width, int height,
                                                      int textureWidth, int textureHeight)
{
    if (!m_device || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE)
        return nullptr;
    std::shared_ptr<d3d::Texture> texture;
    if (!d3d::succeeded(m_device->createTexture(uint32_t(textureWidth), uint32_t(textureHeight), 1, 0,
                                                d3d::Format::A8R8G8B8, d3d::Pool::Managed, texture)) ||
        !texture)
        return nullptr;
    auto imageData =
        std::make_shared<ImageDataD3D>(name, width, height, textureWidth, textureHeight, std::move(texture));
    registerImageData(imageData, true);
    return imageData;
}

// Unlike makeImageData(), the texture has exactly the image's size and receives its pixels as it
// is created, so no lock is needed afterwards.
std::shared_ptr<ImageData> RendererD3D::makeImageDataFrom(ImageDataMemory& staged)
{
    const int width = staged.getWidth();
    const int height = staged.getHeight();
    if (!m_device || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE)
        return nullptr;
    std::shared_ptr<d3d::Texture> texture;
    if (!d3d::succeeded(m_device->createTextureFromPixels(uint32_t(width), uint32_t(height),
                                                          d3d::Format::A8R8G8B8, d3d::Pool::Managed,
                                                          staged.pixelVector(), texture)) ||
        !texture)
        return nullptr;
    auto imageData =
        std::make_shared<ImageDataD3D>(staged.getName(), width, height, width, height, std::move(texture));
    registerImageData(imageData, true);
    return imageData;
}

// Direct3D allows render targets only in the default pool, whose resources must be released before
// a device reset. The image therefore takes the renderer and the device as well, and is registered
// with false where managed textures pass true.
std::shared_ptr<ImageData> RendererD3D::makeRenderTarget(const std::string& name, int width, int height,
                                                         int textureWidth, int textureHeight, bool alpha)
{
    if (!m_device || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE)
        return nullptr;
    const d3d::Format format = alpha ? d3d::Format::A8R8G8B8 : d3d::Format::X8R8G8B8;
    std::shared_ptr<d3d::Texture> texture;
    if (!d3d::succeeded(m_device->createTexture(uint32_t(textureWidth), uint32_t(textureHeight), 1,
                                                d3d::usage::RenderTarget, format, d3d::Pool::Default,
                                                texture)) ||
        !texture)
        return nullptr;
    std::shared_ptr<d3d::Surface> surface;
    std::shared_ptr<d3d::Surface> systemSurface;
    // Reading a target back needs a system-memory surface of the same size and format, so it is
    // made here with the texture's size, not the image's.
    if (!d3d::succeeded(texture->getSurfaceLevel(0, surface)) ||
        !d3d::succeeded(m_device->createOffscreenPlainSurface(uint32_t(textureWidth), uint32_t(textureHeight),
                                                              format, d3d::Pool::SystemMem, systemSurface)))
        return nullptr;
    auto imageData = std::make_shared<ImageDataBufferD3D>(
        this, m_device, name, width, height, textureWidth, textureHeight, std::move(texture),
        std::move(surface), std::move(systemSurface), format);
    // The shared pointer exists only once make_shared has returned, so the constructor cannot
    // store it itself.
    imageData->setSelf(imageData);
    imageData->setAlpha(alpha);
    registerImageData(imageData, false);
    return imageData;
}

// Takes a snapshot: the pixels are copied into system memory, and later frames do not change the
// image. It has no texture or target surface, only the copy, whose size and format must match the
// back buffer for the transfer to work.
std::shared_ptr<ImageData> RendererD3D::getBackBufferImage()
{
    if (!m_device || !m_backBufferD3D || !m_backBufferD3D->getSurface())
        return nullptr;
    d3d::Surface& backBuffer = *m_backBufferD3D->getSurface();
    const d3d::SurfaceDesc desc = backBuffer.desc();
    std::shared_ptr<d3d::Surface> copy;
    if (!d3d::succeeded(m_device->createOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                              d3d::Pool::SystemMem, copy)) ||
        !d3d::succeeded(m_device->getRenderTargetData(backBuffer, *copy)))
        return nullptr;
    const int width = int(desc.width), height = int(desc.height);
    auto image = std::make_shared<ImageDataBufferD3D>(this, m_device, "BackBuffer", width, height, width,
                                                      height, nullptr, nullptr, std::move(copy), desc.format);
    image->setSelf(image);
    // Only this format carries an alpha channel that means something; in the other formats the
    // image counts as opaque.
    image->setAlpha(desc.format == d3d::Format::A8R8G8B8);
    registerImageData(image, false);
    return image;
}

// Frees video memory without losing images: the managed pool keeps system copies and uploads them
// again on use. Render targets lie in the default pool and are not affected.
void RendererD3D::evictResources()
{
    if (m_device)
        m_device->evictManagedResources();
}

// Hands the window's custom cursor image to the device, or falls back to the base class when there
// is no device, window, custom cursor or frame.
void RendererD3D::updateCursor()
{
    std::shared_ptr<ImageFrame> frame;
    Point_t<int> hotSpot;
    if (!m_device || !getWindow() || !getWindow()->getCustomCursor(frame, hotSpot) || !frame)
    {
        Renderer::updateCursor();
        return;
    }
    auto* imageData = dynamic_cast<ImageDataD3D*>(frame->getImageData().get());
    std::shared_ptr<d3d::Texture> texture = imageData ? imageData->texture() : nullptr;
    std::shared_ptr<d3d::Surface> surface;
    // Negative hot spots are raised to 0, since the cast to unsigned would turn -3 into
    // 4294967293. An image without a Direct3D texture leaves the device's cursor as it was.
    if (texture && d3d::succeeded(texture->getSurfaceLevel(0, surface)))
        m_device->setCursorProperties(uint32_t(std::max(hotSpot.x, 0)), uint32_t(std::max(hotSpot.y, 0)),
                                      surface);
}

} // namespace Tovan2
