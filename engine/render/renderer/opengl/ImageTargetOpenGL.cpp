/*
 * Keeps an image's texture and its CPU pixels in step when frames are rendered into the texture.
 * beginDraw() and endDraw() hand the work to the renderer, which marks the pixels stale after a
 * drawn frame, and a later lock copies the texture back. Both do nothing once the context link is
 * closed.
 */
#include "engine/render/renderer/opengl/ImageTargetOpenGL.h"

#include "engine/render/graphics/Graphics.h"
#include "engine/render/renderer/opengl/ContextLinkOpenGL.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "platform/gl/GlApi.h"

namespace Tovan2
{

ImageTargetOpenGL::ImageTargetOpenGL(RendererOpenGL* renderer, std::shared_ptr<ContextLinkOpenGL> link,
                                     const std::string& name, int width, int height, int textureWidth,
                                     int textureHeight, bool alpha)
    : ImageDataBufferOpenGL(renderer, name, width, height, textureWidth, textureHeight, alpha),
      m_renderer(renderer), m_link(std::move(link))
{
}

ImageTargetOpenGL::~ImageTargetOpenGL()
{
    // An image that was not drawn into still has name 0, which the link ignores.
    if (m_link)
        m_link->deleteFramebufferLater(m_framebuffer);
}

void ImageTargetOpenGL::beginDraw()
{
    if (m_link && m_link->isOpen())
        m_renderer->beginImageDraw(*this);
}

void ImageTargetOpenGL::endDraw()
{
    if (m_link && m_link->isOpen())
        m_renderer->endImageDraw(*this);
}

bool ImageTargetOpenGL::isReady()
{
    if (isLost())
        revalidate();
    return hasPixels() && m_link && m_link->isOpen() && m_renderer->canRenderToImages();
}

std::shared_ptr<Graphics> ImageTargetOpenGL::createGraphics()
{
    return std::make_shared<Graphics>(getRenderer(), getSelf());
}

bool ImageTargetOpenGL::doLock(int flags)
{
    // The flag falls only after a successful copy; a lock that could not read back leaves that to
    // a later one.
    if (m_pixelsStale && readBack())
        m_pixelsStale = false;
    return ImageDataBufferOpenGL::doLock(flags);
}

bool ImageTargetOpenGL::readBack()
{
    const std::shared_ptr<unsigned int>& name = getTextureName();
    uint8_t* data = pixels();
    // makeCurrentHere() is asked last, as the one test here with a side effect.
    if (!data || !name || !m_link || !m_link->owns(name) || !m_link->makeCurrentHere())
        return false;
    // The renderer keeps its own note of the bound texture, so the binding is put back afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &previous);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, *name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Writes the whole texture level, so the pixel memory has to be of the texture's size, not
    // just the image's.
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, data);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, GLuint(previous));
    return true;
}

} // namespace Tovan2
