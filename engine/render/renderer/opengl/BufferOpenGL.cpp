/*
 * Makes the window's default frame buffer a drawing target: beginning a draw binds it through the
 * renderer, and ending one has nothing to undo.
 */
#include "engine/render/renderer/opengl/BufferOpenGL.h"

#include "engine/render/graphics/Graphics.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"

namespace Tovan2
{

BufferOpenGL::BufferOpenGL(RendererOpenGL* renderer, int width, int height)
    : iRenderTarget(renderer, width, height), m_renderer(renderer)
{
}

BufferOpenGL::~BufferOpenGL() = default;

void BufferOpenGL::beginDraw()
{
    m_renderer->bindWindowFramebuffer();
}

void BufferOpenGL::endDraw() {}

std::shared_ptr<Graphics> BufferOpenGL::createGraphics()
{
    // Relies on setSelf() having run after construction.
    return std::make_shared<Graphics>(getRenderer(), getSelf());
}

} // namespace Tovan2
