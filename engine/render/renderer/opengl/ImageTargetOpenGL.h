#pragma once
// An OpenGL image that drawing contexts can render into. Its frames go through a frame-buffer
// object into the image's own texture, drawn upright (row 0 at the top, as the pixels lie), so the
// texture never needs flipping. The pixels follow lazily: after a frame the texture is the newer
// copy, and the first lock reads it back, on the context's thread; the texture follows a CPU
// write at the next use, as any texture's does.
#include <memory>

#include "engine/render/image/ImageDataBufferOpenGL.h"

namespace Tovan2
{

class ContextLinkOpenGL;
class RendererOpenGL;

class ImageTargetOpenGL : public ImageDataBufferOpenGL
{
public:
    // Touches no device: the resource loader thread may make one.
    ImageTargetOpenGL(RendererOpenGL* renderer, std::shared_ptr<ContextLinkOpenGL> link,
                      const std::string& name, int width, int height, int textureWidth, int textureHeight,
                      bool alpha);
    // Hands the frame-buffer object to the context's thread for deletion.
    ~ImageTargetOpenGL() override;

    void beginDraw() override;
    void endDraw() override;
    // False where the context cannot render into textures, or is gone.
    bool isReady() override;
    std::shared_ptr<Graphics> createGraphics() override;

    unsigned int getFramebuffer() const { return m_framebuffer; }
    void setFramebuffer(unsigned int framebuffer) { m_framebuffer = framebuffer; }
    // The texture name the frame-buffer object has attached.
    unsigned int getAttachedTexture() const { return m_attachedTexture; }
    void setAttachedTexture(unsigned int texture) { m_attachedTexture = texture; }
    // The texture holds a frame the pixels have not seen yet.
    bool arePixelsStale() const { return m_pixelsStale; }
    void setPixelsStale(bool stale) { m_pixelsStale = stale; }

protected:
    // Brings the pixels up to the texture first where that can happen here.
    bool doLock(int flags) override;

private:
    bool readBack();

    RendererOpenGL* m_renderer;
    std::shared_ptr<ContextLinkOpenGL> m_link;
    unsigned int m_framebuffer = 0;
    unsigned int m_attachedTexture = 0;
    bool m_pixelsStale = false;
};

} // namespace Tovan2
