#pragma once
// The software Direct3D 9 device: the calls of the Direct3D 9 device interface that the
// renderer uses, rasterised on the CPU into a frame buffer that is presented to an SDL window
// and kept in memory (getFrontBufferData reads the last presented frame back).
//
// Behaviour as on Direct3D 9: draws happen only between beginScene and endScene; the device can
// be lost (a full-screen device whose window is minimised, or simulateLoss) and then draws and
// clears nothing, present reports the loss, and reset succeeds only once the device is
// resettable and nobody outside the device still holds a default-pool resource or the back
// buffer. Reset and creation put every state back to its default.
#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/Texture.h"

#include <memory>

namespace platform::d3d9
{

// Counters for tests of callers: what reached the device since creation.
struct DeviceStats
{
    uint64_t drawCalls = 0;
    uint64_t primitives = 0;
    uint64_t clears = 0;
    uint64_t presents = 0;
    uint64_t resets = 0;
    uint64_t renderStateCalls = 0;
    uint64_t textureStageStateCalls = 0;
    uint64_t samplerStateCalls = 0;
    uint64_t setTextureCalls = 0;
};

class iDevice
{
public:
    virtual ~iDevice() = default;

    // ---- device life ----
    // Ok, DeviceLost (not yet resettable) or DeviceNotReset (reset may now succeed).
    virtual Result testCooperativeLevel() = 0;
    // Takes new presentation parameters (zero sizes in a window are filled in).
    virtual Result reset(PresentParameters& parameters) = 0;
    // Shows the back buffer in the window (scaled to its client area) and keeps it as the front
    // buffer in memory. DeviceLost while lost.
    virtual Result present() = 0;
    virtual Result getBackBuffer(uint32_t swapChain, uint32_t index, std::shared_ptr<Surface>& surface) = 0;
    // Copies the last presented frame into a system-memory surface of the back buffer's size.
    virtual Result getFrontBufferData(uint32_t swapChain, Surface& destination) = 0;
    virtual Result getDeviceCaps(Caps& caps) = 0;
    virtual uint32_t getAvailableTextureMem() = 0;
    virtual Result evictManagedResources() = 0;
    // The hardware cursor: an A8R8G8B8 surface with its hot spot, shown over presented frames.
    virtual Result setCursorProperties(uint32_t hotX, uint32_t hotY,
                                       const std::shared_ptr<Surface>& image) = 0;
    // Returns whether the cursor was shown before.
    virtual bool showCursor(bool show) = 0;

    // ---- resources ----
    // One level of A8R8G8B8 or X8R8G8B8. Render-target textures need the default pool; sizes
    // beyond the capabilities' limits (or not powers of two, when they require it) are refused.
    virtual Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 Format format, Pool pool, std::shared_ptr<Texture>& texture) = 0;
    // A lockable texture of one level that takes `pixels` (width * height of them, rows `width`
    // apart) as its contents, without copying them. Refused as createTexture refuses, and when the
    // count does not match; `pixels` is left as it was then.
    virtual Result createTextureFromPixels(uint32_t width, uint32_t height, Format format, Pool pool,
                                           PixelVector& pixels, std::shared_ptr<Texture>& texture) = 0;
    virtual Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      std::shared_ptr<VertexBuffer>& buffer) = 0;
    virtual Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     std::shared_ptr<IndexBuffer>& buffer) = 0;
    virtual Result createOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                               std::shared_ptr<Surface>& surface) = 0;
    // `elements` ends with declarationEnd().
    virtual Result createVertexDeclaration(const VertexElement* elements,
                                           std::shared_ptr<VertexDeclaration>& declaration) = 0;

    // ---- surface copies ----
    // System-memory surface → default-pool surface of the same format.
    virtual Result updateSurface(Surface& source, const Rect* sourceRect, Surface& destination,
                                 const Point* destinationPoint) = 0;
    // System-memory texture → default-pool texture of the same size and format.
    virtual Result updateTexture(Texture& source, Texture& destination) = 0;
    // Render target (or back buffer) → system-memory surface of the same size and format.
    virtual Result getRenderTargetData(Surface& renderTarget, Surface& destination) = 0;
    // Fills a rectangle (all when null) of a default-pool surface.
    virtual Result colorFill(Surface& surface, const Rect* rect, uint32_t colour) = 0;

    // ---- state ----
    // Index 0 only. The viewport becomes the whole target.
    virtual Result setRenderTarget(uint32_t index, const std::shared_ptr<Surface>& surface) = 0;
    virtual Result getRenderTarget(uint32_t index, std::shared_ptr<Surface>& surface) = 0;
    virtual Result setTransform(TransformState state, const Matrix& matrix) = 0;
    virtual Result getTransform(TransformState state, Matrix& matrix) = 0;
    virtual Result setViewport(const Viewport& viewport) = 0;
    virtual Result getViewport(Viewport& viewport) = 0;
    virtual Result setRenderState(RenderState state, uint32_t value) = 0;
    virtual Result getRenderState(RenderState state, uint32_t& value) = 0;
    // Only stage 0 is sampled and combined; later stages keep their states and textures.
    virtual Result setTexture(uint32_t stage, const std::shared_ptr<Texture>& texture) = 0;
    virtual Result setTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) = 0;
    virtual Result getTextureStageState(uint32_t stage, TextureStageState type, uint32_t& value) = 0;
    virtual Result setSamplerState(uint32_t sampler, SamplerState type, uint32_t value) = 0;
    virtual Result getSamplerState(uint32_t sampler, SamplerState type, uint32_t& value) = 0;
    virtual Result setVertexDeclaration(const std::shared_ptr<VertexDeclaration>& declaration) = 0;
    // Replaces the declaration by one for the flexible vertex format.
    virtual Result setFVF(uint32_t fvf) = 0;
    // Only "no shader" exists: anything but null is refused.
    virtual Result setVertexShader(const void* shader) = 0;
    virtual Result setStreamSource(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer,
                                   uint32_t offset, uint32_t stride) = 0;
    virtual Result setIndices(const std::shared_ptr<IndexBuffer>& buffer) = 0;

    // ---- drawing ----
    virtual Result beginScene() = 0;
    virtual Result endScene() = 0;
    // Clears the rectangles (the viewport when count is 0), clipped to the viewport.
    virtual Result clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                         uint32_t stencil) = 0;
    virtual Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    // Every index (plus baseVertex) must lie in [minVertex, minVertex + vertexCount) and inside
    // the vertex buffer; otherwise the call is refused and nothing is drawn.
    virtual Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minVertex,
                                        uint32_t vertexCount, uint32_t startIndex,
                                        uint32_t primitiveCount) = 0;
    // Draws from caller memory; afterwards stream 0 is unset.
    virtual Result drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride) = 0;

    // ---- for tests ----
    // Loses the device as a switch away from full screen would; simulateRestore makes it
    // resettable again.
    virtual void simulateLoss() = 0;
    virtual void simulateRestore() = 0;
    virtual DeviceStats stats() const = 0;
};

} // namespace platform::d3d9
