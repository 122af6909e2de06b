#pragma once
// What a drawing context draws into: the window's back buffer or an image. The back ends make
// the concrete targets; drawing goes between beginDraw and endDraw.
#include <memory>

namespace Tovan2
{

class Graphics;
class Renderer;

class iRenderTarget
{
public:
    iRenderTarget(Renderer* renderer, int width, int height);
    iRenderTarget(const iRenderTarget&) = delete;
    iRenderTarget& operator=(const iRenderTarget&) = delete;
    virtual ~iRenderTarget();

    virtual void beginDraw() = 0;
    virtual void endDraw() = 0;
    // Lets go of the device surface (a lost device) and makes it again.
    virtual void releaseSurface();
    virtual void createSurface();
    // Whether drawing into the target can happen now.
    virtual bool isReady();
    // A new drawing context for the renderer with this target (through the self-pointer).
    virtual std::shared_ptr<Graphics> createGraphics() = 0;

    int getTargetWidth() const { return m_width; }
    int getTargetHeight() const { return m_height; }
    int getViewOffsetX() const { return m_viewOffsetX; }
    int getViewOffsetY() const { return m_viewOffsetY; }
    void setViewOffset(int x, int y)
    {
        m_viewOffsetX = x;
        m_viewOffsetY = y;
    }
    Renderer* getRenderer() const { return m_renderer; }

    // Whoever makes a target into a shared pointer hands it the pointer, so that the contexts it
    // creates can hold it.
    void setSelf(const std::shared_ptr<iRenderTarget>& self) { m_self = self; }
    std::shared_ptr<iRenderTarget> getSelf() const { return m_self.lock(); }

protected:
    void setTargetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

private:
    Renderer* m_renderer;
    int m_width;
    int m_height;
    int m_viewOffsetX = 0;
    int m_viewOffsetY = 0;
    std::weak_ptr<iRenderTarget> m_self;
};

} // namespace Tovan2
