#pragma once
// The Direct3D 9 back end. It finds the device library at run time, picks an adapter and a
// display mode, creates the device for the window, keeps the device's blend and texture-stage
// states cached (only changes are sent), draws the batches of the drawing contexts from one
// dynamic vertex buffer and one index buffer, letterboxes the game's view inside a larger
// full-screen mode, and recovers from a lost device.
//
// A window without a system window behind it (RenderWindowFixed) gets a device that presents
// into memory: always windowed, with the back buffer of the size a full-screen device would have,
// so that letterboxed frames can be rendered and read back headless.
//
// Its code is split by topic: RendererD3D.cpp (life: init, reset, mode choice, device
// resources), RendererD3DState.cpp (cached states, targets, textures, projection),
// RendererD3DDraw.cpp (scenes, batches, presenting, textures and read-back).
#include <memory>

#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/d3d9/DisplayModeD3D.h"
#include "engine/render/renderer/d3d9/LetterboxD3D.h"
#include "platform/d3d9/Direct3D.h"
#include "platform/d3d9/Library.h"

namespace Tovan2
{

class BufferD3D;
class IndexBufferD3D;
class MessageSender;
class VertexBufferD3D;
class VertexDeclarationD3D;

class RendererD3D : public Renderer
{
public:
    // Textures must reach this size on the adapter.
    static constexpr uint32_t MIN_TEXTURE_SIDE = 1024;

    // Each presented frame is announced on the message sender, when one is given (not owned).
    RendererD3D(ImageManager* imageManager, iRenderWindow* window, MessageSender* messageSender = nullptr);
    // Releases the device resources and the image manager's render-target textures, then the
    // device, the Direct3D object and the library.
    ~RendererD3D() override;

    int init() override;
    // Releases the render targets and the device resources and resets the device with a fresh
    // choice of mode. ERROR_REINITIALISATION while the device cannot be reset yet.
    int resetDevice() override;
    void setFixedViewSize(int width, int height) override;
    void clearFixedViewSize() override;
    bool beginScene() override;
    // Fills the letterbox bars, ends the scene; false (after a reset attempt) when the device
    // turned out lost.
    bool endScene() override;
    // Presents the back buffer; each frame shown is announced as FramePresented.
    void present() override;
    // Asks the device while no loss is recorded.
    bool checkDeviceLost() override;
    void setBlendMode(int index) override;
    void setBlendEnabled(bool enabled) override;
    void setRenderTarget(const std::shared_ptr<iRenderTarget>& target) override;
    void setTexture(const std::shared_ptr<ImageData>& imageData) override;
    void clear(const Color& color, int flags) override;
    // A render-target image named "BackBuffer" holding a copy of the back buffer.
    std::shared_ptr<ImageData> getBackBufferImage() override;
    void evictResources() override;
    void updateCursor() override;
    void updateProjection() override;
    void releaseResources() override;

    // Where FramePresented goes; null sends nothing. Not owned.
    void setMessageSender(MessageSender* sender) { m_messageSender = sender; }
    MessageSender* getMessageSender() const { return m_messageSender; }

    const std::shared_ptr<platform::d3d9::iDevice>& getDevice() const { return m_device; }
    platform::d3d9::iDirect3D* getDirect3D() const { return m_direct3D.get(); }
    const DisplayModeD3D& getChosenMode() const { return m_chosenMode; }
    const LetterboxD3D& getLetterbox() const { return m_letterbox; }
    const platform::d3d9::PresentParameters& getPresentParameters() const { return m_presentParameters; }
    const platform::d3d9::Matrix& getProjection() const { return m_projection; }
    const platform::d3d9::Caps& getDeviceCaps() const { return m_caps; }

protected:
    std::shared_ptr<ImageData> makeImageData(const std::string& name, int width, int height, int textureWidth,
                                             int textureHeight) override;
    std::shared_ptr<ImageData> makeImageDataFrom(ImageDataMemory& staged) override;
    std::shared_ptr<ImageData> makeRenderTarget(const std::string& name, int width, int height,
                                                int textureWidth, int textureHeight, bool alpha) override;
    void setTextureStage(eTextureStage stage) override;
    void drawPrimitive(ePrimitive primitive, const BatchEntry& batch) override;

private:
    // The device's states as last sent.
    struct CachedStates
    {
        uint32_t sourceBlend;
        uint32_t destinationBlend;
        bool separateAlpha;
        uint32_t alphaBlendOperation;
        uint32_t sourceBlendAlpha;
        uint32_t destinationBlendAlpha;
        bool blendEnabled;
        // Colour operation, argument 1, argument 2; alpha operation, argument 1, argument 2.
        uint32_t stage[6];
    };

    // RendererD3D.cpp
    void releaseAll();
    int selectAdapterAndMode();
    int makePresentParameters();
    // The size a full-screen picture is made for: the window's drawable size, else the mode's.
    void fullScreenSize(int& width, int& height) const;
    // The window is shown full screen (and not minimised): the mode's size, letterboxed.
    bool isFullScreenShown() const;
    void createDeviceResources();
    void releaseDeviceResources();

    // RendererD3DState.cpp
    void setInitialStates();
    void setRenderState(platform::d3d9::RenderState state, uint32_t value, uint32_t& cached);
    void setSeparateAlpha(bool on);
    void sendStage(const uint32_t (&wanted)[6]);
    void forgetBindings();

    std::unique_ptr<platform::d3d9::Library> m_library;
    std::unique_ptr<platform::d3d9::iDirect3D> m_direct3D;
    std::shared_ptr<platform::d3d9::iDevice> m_device;
    MessageSender* m_messageSender = nullptr;
    void* m_deviceWindow = nullptr;
    DisplayModeD3D m_chosenMode;
    LetterboxD3D m_letterbox;
    platform::d3d9::Matrix m_projection;
    const platform::d3d9::Matrix m_identity;
    platform::d3d9::PresentParameters m_presentParameters;
    platform::d3d9::Caps m_caps;
    std::unique_ptr<VertexDeclarationD3D> m_vertexDeclaration;
    CachedStates m_states;
    std::shared_ptr<BufferD3D> m_backBufferD3D;
    std::shared_ptr<VertexBufferD3D> m_vertexBufferD3D;
    std::shared_ptr<IndexBufferD3D> m_indexBufferD3D;
    // The texture on stage 0, known by identity only: holding it would keep a render target's
    // texture from being released before a reset.
    std::weak_ptr<platform::d3d9::Texture> m_boundTexture;
    const platform::d3d9::Texture* m_boundTextureId = nullptr;
};

} // namespace Tovan2
