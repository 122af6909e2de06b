#pragma once
// The OpenGL back end: OpenGL 1.x with client vertex arrays and rectangle textures (coordinates in
// texels), in a context over SDL2 (platform/gl). Batches are converted into the back end's own
// vertex form as the drawing context writes them, and drawn from that array. Textures keep their
// pixels in memory and are uploaded at the first bind after a change; image data is made without
// touching the device, so the resource loader thread may make and drop it. Render targets draw
// through frame-buffer objects into their own textures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer/Renderer.h"
// The letterbox arithmetic is the Direct3D back end's, so that both place the view alike.
#include "engine/render/renderer/d3d9/LetterboxD3D.h"
#include "engine/render/renderer/opengl/VertexOpenGL.h"

namespace platform::gl
{
class Context;
}

namespace Tovan2
{

class ContextLinkOpenGL;
class ImageDataOpenGL;
class ImageTargetOpenGL;

class RendererOpenGL : public Renderer
{
public:
    RendererOpenGL(ImageManager* imageManager, iRenderWindow* window);
    // Frees the device objects with the context current, then the context.
    ~RendererOpenGL() override;

    // Draws into the window's SDL window when it has one (it must have been made for OpenGL),
    // else into a hidden window of the view size of its own. An error code, and not initialised,
    // for every step that fails; see getInitErrorDetail.
    int init() override;
    // Nothing to reset: an OpenGL context keeps its objects.
    int resetDevice() override;
    void setFixedViewSize(int width, int height) override;
    void clearFixedViewSize() override;
    // Sets the pipeline, the viewport and the projection for the current target. The colour
    // buffer is not cleared.
    bool beginScene() override;
    bool endScene() override;
    // Swaps the window's buffers.
    void present() override;
    // A context is never lost.
    bool isDeviceLost() override;
    bool checkDeviceLost() override;
    void setDeviceLost() override;
    void setBlendMode(int index) override;
    void setBlendEnabled(bool enabled) override;
    void setRenderTarget(const std::shared_ptr<iRenderTarget>& target) override;
    void setTexture(const std::shared_ptr<ImageData>& imageData) override;
    void clear(const Color& color, int flags) override;
    // Converts the batch's vertex range into the client array.
    void prepareBatch(const BatchEntry& batch) override;
    void updateProjection() override;
    void releaseResources() override;

    // SDL's or GLEW's own words for the last init failure.
    const std::string& getInitErrorDetail() const { return m_initErrorDetail; }

    // Reads the window's frame as drawn so far (before present): ARGB, top row first.
    bool readBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height);
    // The view the current scene covers.
    int getViewWidth() const;
    int getViewHeight() const;
    bool canRenderToImages() const { return m_framebufferApi != FRAMEBUFFER_NONE; }
    platform::gl::Context* getContext() const { return m_context.get(); }
    const std::shared_ptr<ContextLinkOpenGL>& getContextLink() const { return m_link; }
    // Where the view lay in the window in the last frame drawn to the window.
    const LetterboxD3D& getLetterbox() const { return m_letterbox; }

    // Counts since init: primitives drawn and texture uploads.
    long getDrawCallCount() const { return m_drawCalls; }
    long getTextureUploadCount() const { return m_textureUploads; }

    // The render-target steps, called by the targets.
    void bindWindowFramebuffer();
    void beginImageDraw(ImageTargetOpenGL& target);
    void endImageDraw(ImageTargetOpenGL& target);

protected:
    std::shared_ptr<ImageData> makeImageData(const std::string& name, int width, int height, int textureWidth,
                                             int textureHeight) override;
    std::shared_ptr<ImageData> makeRenderTarget(const std::string& name, int width, int height,
                                                int textureWidth, int textureHeight, bool alpha) override;
    void setTextureStage(eTextureStage stage) override;
    void drawPrimitive(ePrimitive primitive, const BatchEntry& batch) override;

private:
    enum eFramebufferApi
    {
        FRAMEBUFFER_NONE,
        FRAMEBUFFER_CORE,
        FRAMEBUFFER_EXT,
    };

    int fail(int code);
    // The letterbox of the view in the window's drawable pixels; sends the window its mouse
    // mapping when it changed.
    void updateLetterbox(int viewWidth, int viewHeight);
    bool checkCapabilities();
    // Deletes what image data dropped since (on the context's thread).
    void deletePendingObjects();
    // Gives the image data a texture and uploads its pixels when they changed; leaves it bound.
    bool prepareTexture(ImageDataOpenGL& image);
    void bindTexture(unsigned int name);
    void bindFramebuffer(unsigned int framebuffer);
    void drawLines(ePrimitive primitive, const BatchEntry& batch);

    std::unique_ptr<platform::gl::Context> m_context;
    std::shared_ptr<ContextLinkOpenGL> m_link;
    std::unique_ptr<VertexOpenGL[]> m_clientVertices;
    int m_clientCapacity = 0;
    // Working buffers reused from frame to frame rather than allocated each time.
    std::vector<unsigned int> m_pendingTextures;
    std::vector<unsigned int> m_pendingFramebuffers;
    std::vector<uint32_t> m_readRows;
    std::string m_initErrorDetail;
    eFramebufferApi m_framebufferApi = FRAMEBUFFER_NONE;

    LetterboxD3D m_letterbox;
    int m_drawableWidth = 0;
    int m_drawableHeight = 0;
    bool m_mappingSent = false;
    bool m_fixedView = false;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    // The frame goes into an image: drawn upright into its frame-buffer object.
    bool m_drawingImage = false;
    // A frame-buffer object that cannot be completed: the frame's draws are dropped.
    bool m_dropDraws = false;

    // What the device has set, so that equal batches set nothing.
    bool m_blendEnabled = false;
    bool m_blendEnabledKnown = false;
    int m_blendRow = -1;
    unsigned int m_boundTexture = 0;
    unsigned int m_boundFramebuffer = 0;

    long m_drawCalls = 0;
    long m_textureUploads = 0;
};

} // namespace Tovan2
