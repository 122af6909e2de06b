#pragma once
// The OpenGL back end's window target: the default frame buffer of the context's window.
#include <memory>

#include "engine/render/image/RenderTarget.h"

namespace Tovan2
{

class RendererOpenGL;

class BufferOpenGL : public iRenderTarget
{
public:
    BufferOpenGL(RendererOpenGL* renderer, int width, int height);
    ~BufferOpenGL() override;

    // Draws go to the window, whatever an interrupted image frame left bound.
    void beginDraw() override;
    void endDraw() override;
    std::shared_ptr<Graphics> createGraphics() override;

private:
    RendererOpenGL* m_renderer;
};

} // namespace Tovan2
