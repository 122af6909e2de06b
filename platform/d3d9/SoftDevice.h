/*
 * Implements a Direct3D 9 style device in software, keeping bindings, state tables and surfaces as
 * plain members instead of passing them to a graphics driver. Resource creation charges
 * default-pool memory to a tracking list. The setters leave the state that draw calls work from. A
 * draw has its counts checked, its vertex layout chosen and its vertices transformed, then its
 * primitives assembled for either the immediate rasteriser or the draw queue. Because queued draws
 * may still be pending, a method that touches pixels or bindings they depend on must flush first.
 */
#pragma once
// The device behind iDevice. Its code is split by topic: SoftDevice.cpp (life, reset, present,
// resources, copies), SoftDeviceState.cpp (state tables), SoftDeviceDraw.cpp (clears and draws).
#include "platform/d3d9/Direct3D.h"
#include "platform/d3d9/DrawQueue.h"
#include "platform/d3d9/Rasteriser.h"

#include <array>
#include <vector>

// Declared here because the device stores only a pointer, which spares includers the SDL headers.
struct SDL_Cursor;

namespace platform::d3d9
{

class SoftDevice final : public iDevice
{
public:
    // Checks the parameters against the adapter and fills in what a window implies. Ok when a
    // device can be made with them.
    static Result validate(const AdapterDesc& adapter, DeviceType type, void* focusWindow,
                           uint32_t behaviourFlags, PresentParameters& parameters);

    // A constructor has no Result to return, so run the static validate first and pass in the
    // parameters it has completed.
    SoftDevice(const AdapterDesc& adapter, uint32_t adapterIndex, void* focusWindow,
               const PresentParameters& parameters);
    ~SoftDevice() override;

    Result testCooperativeLevel() override;
    // The parameters are taken by non-const reference because Direct3D lets a windowed caller
    // leave the back buffer size at zero and read the real one afterwards.
    Result reset(PresentParameters& parameters) override;
    Result present() override;
    Result getBackBuffer(uint32_t swapChain, uint32_t index, std::shared_ptr<Surface>& surface) override;
    Result getFrontBufferData(uint32_t swapChain, Surface& destination) override;
    Result getDeviceCaps(Caps& caps) override;
    uint32_t getAvailableTextureMem() override;
    Result evictManagedResources() override;
    Result setCursorProperties(uint32_t hotX, uint32_t hotY, const std::shared_ptr<Surface>& image) override;
    bool showCursor(bool show) override;

    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, std::shared_ptr<Texture>& texture) override;
    Result createTextureFromPixels(uint32_t width, uint32_t height, Format format, Pool pool,
                                   PixelVector& pixels, std::shared_ptr<Texture>& texture) override;
    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              std::shared_ptr<VertexBuffer>& buffer) override;
    Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             std::shared_ptr<IndexBuffer>& buffer) override;
    Result createOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                       std::shared_ptr<Surface>& surface) override;
    Result createVertexDeclaration(const VertexElement* elements,
                                   std::shared_ptr<VertexDeclaration>& declaration) override;

    // By Direct3D convention a null sourceRect means the whole source, and a null destinationPoint
    // means the top left corner of the destination.
    Result updateSurface(Surface& source, const Rect* sourceRect, Surface& destination,
                         const Point* destinationPoint) override;
    Result updateTexture(Texture& source, Texture& destination) override;
    Result getRenderTargetData(Surface& renderTarget, Surface& destination) override;
    Result colorFill(Surface& surface, const Rect* rect, uint32_t colour) override;

    Result setRenderTarget(uint32_t index, const std::shared_ptr<Surface>& surface) override;
    Result getRenderTarget(uint32_t index, std::shared_ptr<Surface>& surface) override;
    Result setTransform(TransformState state, const Matrix& matrix) override;
    Result getTransform(TransformState state, Matrix& matrix) override;
    Result setViewport(const Viewport& viewport) override;
    Result getViewport(Viewport& viewport) override;
    Result setRenderState(RenderState state, uint32_t value) override;
    Result getRenderState(RenderState state, uint32_t& value) override;
    Result setTexture(uint32_t stage, const std::shared_ptr<Texture>& texture) override;
    Result setTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) override;
    Result getTextureStageState(uint32_t stage, TextureStageState type, uint32_t& value) override;
    Result setSamplerState(uint32_t sampler, SamplerState type, uint32_t value) override;
    Result getSamplerState(uint32_t sampler, SamplerState type, uint32_t& value) override;
    Result setVertexDeclaration(const std::shared_ptr<VertexDeclaration>& declaration) override;
    Result setFVF(uint32_t fvf) override;
    Result setVertexShader(const void* shader) override;
    Result setStreamSource(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer, uint32_t offset,
                           uint32_t stride) override;
    Result setIndices(const std::shared_ptr<IndexBuffer>& buffer) override;

    Result beginScene() override;
    Result endScene() override;
    Result clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                 uint32_t stencil) override;
    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    // In Direct3D, baseVertex is added to each index before the vertex is fetched: index 5 with
    // baseVertex 100 reads vertex 105. It is signed, so it can also shift indices downwards.
    Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minVertex,
                                uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) override;
    // Direct3D lets the caller reuse the vertex memory once this returns, so a recorded draw must
    // not keep the pointer.
    Result drawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override;

    void simulateLoss() override;
    void simulateRestore() override;
    DeviceStats stats() const override { return m_stats; }

private:
    // Follows the Direct3D loss cycle: a Lost device cannot be reset yet, a NotReset one can, and
    // a successful reset brings it back to Ok.
    enum class Cooperation
    {
        Ok,
        Lost,
        NotReset
    };

    // SoftDevice.cpp
    void makeSwapChain();
    void updateLossFromWindow();
    void* window() const;
    // Takes a pointer to const void so that textures, buffers and surfaces can share one list. The
    // size is passed separately because it cannot be asked of an untyped object.
    void track(const std::shared_ptr<const void>& object, uint64_t bytes);
    // Makes a resource of that many bytes: a default-pool one must fit in the video memory left
    // and is then counted against it.
    template <class Resource, class Make>
    Result createCounted(Pool pool, uint64_t bytes, std::shared_ptr<Resource>& out, Make make);
    // Why a texture of this description cannot be made; Ok when it can.
    Result checkTexture(uint32_t width, uint32_t height, uint32_t use, Format format, Pool pool);
    uint64_t defaultPoolBytes();
    void presentToWindow();
    void applyCursor();

    // SoftDeviceState.cpp
    void resetStates();
    Viewport fullViewport() const;

    // SoftDeviceDraw.cpp
    const VertexLayout* currentLayout() const;
    bool transform(const uint8_t* vertices, uint64_t count, uint32_t stride, const VertexLayout& layout);
    DrawState drawState() const;
    // Rasterises now, or records for later, the primitives of a draw call.
    template <typename IndexAt> void rasterise(PrimitiveType type, uint32_t primitiveCount, IndexAt indexAt);
    // The sink type lets one assembly routine serve both immediate and recorded drawing, and
    // IndexAt does the same for indexed and unindexed draws. As a template, its body must be
    // visible wherever it is instantiated.
    template <typename Sink, typename IndexAt>
    void assemble(Sink& sink, PrimitiveType type, uint32_t primitiveCount, IndexAt indexAt);
    // Everything that reads or changes pixels or bindings recorded draws depend on comes here first.
    void flushDraws();
    // The vertex count is 64 bits wide because a 32-bit primitive count can overflow when
    // multiplied: 1,431,655,766 separate triangles need 4,294,967,298 vertices, just over the
    // 32-bit limit.
    Result checkDraw(PrimitiveType type, uint32_t primitiveCount, uint64_t& vertexCount) const;

    AdapterDesc m_adapter;
    uint32_t m_adapterIndex;
    void* m_focusWindow;
    PresentParameters m_parameters;
    Cooperation m_cooperation = Cooperation::Ok;
    bool m_lostByWindow = false;
    bool m_inScene = false;

    // Ownership is shared with callers of getBackBuffer, so replacing this pointer does not
    // destroy a surface they still hold.
    std::shared_ptr<Surface> m_backBuffer;
    std::shared_ptr<Surface> m_depthStencil;
    // The vector knows only its total length, so the width and height below must change with it:
    // 800 by 600 and 600 by 800 both hold 480,000 pixels.
    std::vector<uint32_t> m_frontBuffer;
    uint32_t m_frontWidth = 0;
    uint32_t m_frontHeight = 0;

    struct Tracked
    {
        // Weak, so that tracking never keeps a resource alive; an expired entry is one whose
        // memory no longer counts as in use.
        std::weak_ptr<const void> object;
        uint64_t bytes;
    };
    std::vector<Tracked> m_defaultPool;

    // Bindings.
    std::shared_ptr<Surface> m_renderTarget;
    // A bound texture is co-owned here, so it stays alive, and its tracking entry unexpired, after
    // the caller drops it and until it is unbound.
    std::array<std::shared_ptr<Texture>, TextureStageCount> m_textures;
    std::shared_ptr<VertexBuffer> m_stream;
    // Vertex n starts at offset plus n times stride: with offset 64 and stride 24, vertex 10
    // begins at byte 304.
    uint32_t m_streamOffset = 0;
    uint32_t m_streamStride = 0;
    std::shared_ptr<IndexBuffer> m_indices;
    std::shared_ptr<VertexDeclaration> m_declaration;
    // Held by value, so fixed-format drawing needs no declaration object; it has to stay in step
    // with m_fvf.
    VertexLayout m_fvfLayout;
    uint32_t m_fvf = 0;

    // States.
    std::array<uint32_t, RenderStateCount> m_renderStates{};
    // Indexed by stage, then by state type. The array's subscript operator does no range check, so
    // both numbers must be validated before use.
    std::array<std::array<uint32_t, TextureStageStateCount>, TextureStageCount> m_stageStates{};
    std::array<std::array<uint32_t, SamplerStateCount>, TextureStageCount> m_samplerStates{};
    Matrix m_world, m_view, m_projection;
    Viewport m_viewport;

    // Cursor.
    std::shared_ptr<Surface> m_cursorImage;
    uint32_t m_cursorHotX = 0;
    uint32_t m_cursorHotY = 0;
    bool m_cursorShown = false;
    // A raw handle that no destructor frees by itself, so replacing it or ending the device needs
    // an explicit release.
    SDL_Cursor* m_sdlCursor = nullptr;

    DeviceStats m_stats;
    raster::Rasteriser m_rasteriser;    // the reference: draws at once
    // Members are destroyed in reverse order, so this reference goes before those to the surfaces,
    // textures and buffers above.
    std::shared_ptr<DrawQueue> m_queue; // otherwise: draws recorded, rasterised on flushing
    // As a member, the vector can keep its capacity from one draw to the next instead of
    // allocating each time.
    std::vector<raster::RasterVertex> m_transformed;
};

} // namespace platform::d3d9
