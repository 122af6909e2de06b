#pragma once
// The null back end's back buffer: a render target of the window's size that draws nothing.
#include <memory>

#include "engine/render/image/RenderTarget.h"

namespace Tovan2
{

class BufferNull : public iRenderTarget
{
public:
    BufferNull(Renderer* renderer, int width, int height);
    ~BufferNull() override;

    void beginDraw() override;
    void endDraw() override;
    bool isReady() override { return m_ready; }
    std::shared_ptr<Graphics> createGraphics() override;

    // A target that is not ready takes no frame (a back buffer without a surface).
    void setReady(bool ready) { m_ready = ready; }
    int getBeginDrawCount() const { return m_beginDraws; }
    int getEndDrawCount() const { return m_endDraws; }

private:
    bool m_ready = true;
    int m_beginDraws = 0;
    int m_endDraws = 0;
};

} // namespace Tovan2
