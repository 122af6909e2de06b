#pragma once
// A headless drawing stack for tests: an 800 × 600 window with no system window, a stepped clock,
// the image manager on it, and the recording null renderer, initialised. Sprites are settings with
// a position and a shared quad, the way scene nodes hand them to the drawing context.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/tasks/TaskManager.h"
#include "engine/app/tasks/iTaskClock.h"
#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/images/ImageManager.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/render/renderer/null/RendererNull.h"
#include "engine/scene/graphics/GraphicsSettings.h"

namespace drawingtest
{

using RectF = Tovan2::Rectangle_t<float>;

// A clock that stands still unless told.
class SteppedClock : public Tovan2::iTaskClock
{
public:
    uint64_t timeMs() override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint64_t now = 0;
};

// What a scene node gives the drawing context: settings, a position and a quad at its origin.
class TestSprite : public Tovan2::GraphicsSettings
{
public:
    TestSprite(float x, float y, float width, float height)
        : quad(std::make_shared<Tovan2::Quad>(RectF(0.0f, 0.0f, width, height))), m_x(x), m_y(y)
    {
    }

    float getX() const override { return m_x; }
    float getY() const override { return m_y; }
    void moveTo(float x, float y)
    {
        m_x = x;
        m_y = y;
        markDirty();
    }
    void drawInto(Tovan2::Graphics& graphics)
    {
        graphics.setSprite(*this, quad);
        graphics.draw();
    }

    std::shared_ptr<Tovan2::Quad> quad;

private:
    float m_x;
    float m_y;
};

class DrawingSetup
{
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    explicit DrawingSetup(int vertexCapacity = Tovan2::Renderer::DEFAULT_VERTEX_CAPACITY)
    {
        renderer.setVertexCapacity(vertexCapacity);
        renderer.init();
    }

    Tovan2::Graphics& main() { return *renderer.getMainContext(); }

    // A frame covering a whole texture of that size.
    std::shared_ptr<Tovan2::ImageFrame> makeFrame(int width, int height, bool alpha = true,
                                                  const std::string& name = "texture")
    {
        std::shared_ptr<Tovan2::ImageData> data = renderer.createImageData(name, width, height, false);
        if (!data)
            return nullptr;
        data->setAlpha(alpha);
        return std::make_shared<Tovan2::ImageFrame>(Tovan2::Point_t<float>(),
                                                    Tovan2::Rectangle_t<int>(0, 0, width, height), data);
    }

    SteppedClock clock;
    Tovan2::TaskManager tasks{&clock};
    Tovan2::ImageManager images{&tasks};
    Tovan2::RenderWindowFixed window{WIDTH, HEIGHT};
    Tovan2::RendererNull renderer{&images, &window};
};

} // namespace drawingtest
